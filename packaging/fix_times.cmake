# Run by CPack once the files are staged, before it archives them: every
# file and folder gets the sources' time stamp, which the zip keeps (the
# Debian package takes it from SOURCE_DATE_EPOCH by itself).
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
execute_process(COMMAND touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH}
                        ${CPACK_TEMPORARY_DIRECTORY} ${staged}
                COMMAND_ERROR_IS_FATAL ANY)
