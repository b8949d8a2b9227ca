# Run by CPack once the packages are made, before it moves them to the
# package directory. A zip as CPack writes it keeps the order in which the
# file system lists its files, and their owner: it is rewritten in a fixed
# form, which also holds the permissions that pre_build.cmake gave. A
# Debian package as CPack writes it gives its parts the modes that the
# umask left them: they are set as dpkg-deb sets them. Then SHA256SUMS goes
# beside the packages, in the format of `sha256sum --check`.
set(sums "")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(package MATCHES "\\.(zip|deb)$" AND NOT DEC2BIN_PYTHON)
        message(FATAL_ERROR "python3 is needed to make the package")
    endif()
    if(package MATCHES "\\.zip$")
        execute_process(COMMAND ${DEC2BIN_PYTHON} -B ${CMAKE_CURRENT_LIST_DIR}/normalize_zip.py
                                ${package} $ENV{SOURCE_DATE_EPOCH}
                        COMMAND_ERROR_IS_FATAL ANY)
    elseif(package MATCHES "\\.deb$")
        execute_process(COMMAND ${DEC2BIN_PYTHON} -B ${CMAKE_CURRENT_LIST_DIR}/normalize_deb.py
                                ${package}
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()
    file(SHA256 ${package} sum)
    get_filename_component(name ${package} NAME)
    string(APPEND sums "${sum}  ${name}\n")
endforeach()
file(WRITE ${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS "${sums}")
