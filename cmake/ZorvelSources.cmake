# Source collection shared by the folder CMakeLists.
#
# zorvel_collect_sources(OUT dir...) gathers every .cpp/.c below the given folders, leaving out
# any subfolder that carries its own CMakeLists.txt (a separate deliverable or plug-in).
function(zorvel_collect_sources out)
    set(result "")
    foreach(dir ${ARGN})
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
        file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${dir}/*/CMakeLists.txt)
        foreach(list ${lists})
            get_filename_component(sub ${list} DIRECTORY)
            list(FILTER found EXCLUDE REGEX "^${sub}/")
        endforeach()
        list(APPEND result ${found})
    endforeach()
    set(${out} ${result} PARENT_SCOPE)
endfunction()

# zorvel_add_subfolders(dir) adds every direct or nested subfolder of dir that has a
# CMakeLists.txt and whose parent folder does not already add it.
function(zorvel_add_subfolders dir)
    file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${dir}/*)
    foreach(child ${children})
        if(IS_DIRECTORY ${child})
            if(EXISTS ${child}/CMakeLists.txt)
                add_subdirectory(${child})
            else()
                zorvel_add_subfolders(${child})
            endif()
        endif()
    endforeach()
endfunction()
