# Run by CPack once the packages are made, before it moves them to the
# package directory. Debian's strip-nondeterminism puts each package in a
# fixed form. A zip as CPack writes it keeps the order in which the file
# system lists its files, their times and their owner: its entries are
# sorted, with one time, the owner's x alone telling rwxr-xr-x from
# rw-r--r--, and no owner. A Debian package as CPack writes it gives its
# ar members the modes that the umask left them: they are set as dpkg-deb
# sets them (its ar normalizer is off unless asked for). Then SHA256SUMS
# goes beside the packages, in the format of `sha256sum --check`.
set(sums "")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(package MATCHES "\\.zip$")
        set(form -t zip)
    elseif(package MATCHES "\\.deb$")
        set(form -t ar --normalizers=+ar)
    else()
        set(form "")
    endif()
    if(form)
        find_program(STRIP_NONDETERMINISM strip-nondeterminism)
        if(NOT STRIP_NONDETERMINISM)
            message(FATAL_ERROR "strip-nondeterminism (Debian package strip-nondeterminism) "
                                "is needed to make the package")
        endif()
        execute_process(COMMAND ${STRIP_NONDETERMINISM} ${form} -T $ENV{SOURCE_DATE_EPOCH}
                                ${package}
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()
    file(SHA256 ${package} sum)
    get_filename_component(name ${package} NAME)
    string(APPEND sums "${sum}  ${name}\n")
endforeach()
file(WRITE ${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS "${sums}")
