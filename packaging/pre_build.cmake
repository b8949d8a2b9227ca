# Run by CPack once it has installed a package's files into its staging
# folder, before it packs them. The packages take each file's permissions
# from there, and install() leaves its folders with the builder's umask
# taken away (under 077, rwx------): every file and folder gets the
# permissions that users expect, the same under every umask. A umask
# never takes the owner's own permissions, so the owner's x still tells
# a program from the rest: rwxr-xr-x for folders and programs, rw-r--r--
# for every other file.
execute_process(COMMAND chmod -R u=rwX,go=rX ${CPACK_TEMPORARY_DIRECTORY}
                COMMAND_ERROR_IS_FATAL ANY)
