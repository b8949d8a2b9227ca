# Run by CPack once it has installed a package's files into its staging
# folder, before it packs them. The packages take each file's permissions
# from there, and install() leaves its folders with the builder's umask
# taken away (under 077, rwx------): every file and folder gets the
# permissions that users expect, the same under every umask.
if(NOT DEC2BIN_PYTHON)
    message(FATAL_ERROR "python3 is needed to make the package")
endif()
execute_process(COMMAND ${DEC2BIN_PYTHON} -B ${CMAKE_CURRENT_LIST_DIR}/normalize_modes.py
                        ${CPACK_TEMPORARY_DIRECTORY}
                COMMAND_ERROR_IS_FATAL ANY)
