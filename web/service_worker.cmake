# Writes the site's service worker, SITE/service_worker.js (or the file
# OUTPUT names), from service_worker.js.in beside this script: with the files it keeps, each
# with its SHA-256, and the name of their copy, made from those sums, so that
# any change to the site gives the copy a new name. NAMES is the file that
# lists the site's files, one name to a line; the worker is left out.
#
#     cmake -DSITE=FOLDER -DNAMES=LIST_FILE [-DOUTPUT=FILE] -P service_worker.cmake
get_filename_component(SITE ${SITE} ABSOLUTE)
file(STRINGS ${NAMES} names)
list(REMOVE_ITEM names service_worker.js)
if(NOT names)
    message(FATAL_ERROR "No site's files listed in ${NAMES}")
endif()
list(SORT names)
set(sums "")
set(DEC2BIN_SITE_FILES "")
foreach(name IN LISTS names)
    file(SHA256 ${SITE}/${name} sum)
    string(APPEND sums "${sum}  ${name}\n")
    string(APPEND DEC2BIN_SITE_FILES "  [\"${name}\", \"${sum}\"],\n")
    # The folder's own address serves its index.
    if(name STREQUAL "index.html")
        string(APPEND DEC2BIN_SITE_FILES "  [\"./\", \"${sum}\"],\n")
    endif()
endforeach()
string(SHA256 site_sum "${sums}")
string(SUBSTRING ${site_sum} 0 16 DEC2BIN_SITE_VERSION)
if(NOT OUTPUT)
    set(OUTPUT ${SITE}/service_worker.js)
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/service_worker.js.in ${OUTPUT} @ONLY)
