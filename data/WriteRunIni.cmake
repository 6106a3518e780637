# Writes the run folder's ini file from its template when it is missing. Once written the file
# is the user's: an existing one is left as it is, so that an edit survives every build.
# Arguments: -DTEMPLATE=<orvistan.ini.in> -DOUTPUT=<run folder>/orvistan.ini
#            -DZORVEL_DATA_DIR_SYSTEM=<the data folder in the system's form>
if(NOT EXISTS "${OUTPUT}")
    configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY NEWLINE_STYLE CRLF)
endif()
