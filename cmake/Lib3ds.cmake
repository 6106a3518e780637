# lib3ds 1.3 (Debian lib3ds-dev) reads and writes the 3DS files every mesh comes from. It ships
# neither a CMake package nor a pkg-config file, so it is found by header and library name.
find_path(LIB3DS_INCLUDE_DIR lib3ds/file.h)
find_library(LIB3DS_LIBRARY NAMES 3ds)
if(NOT LIB3DS_INCLUDE_DIR OR NOT LIB3DS_LIBRARY)
    message(FATAL_ERROR "lib3ds not found: install lib3ds-dev (scripts/install-deps.sh)")
endif()
add_library(Lib3ds::Lib3ds UNKNOWN IMPORTED)
set_target_properties(Lib3ds::Lib3ds PROPERTIES
    IMPORTED_LOCATION ${LIB3DS_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${LIB3DS_INCLUDE_DIR})
