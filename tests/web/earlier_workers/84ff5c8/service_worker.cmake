# Writes the site's service worker, SITE/service_worker.js, from
# service_worker.js.in beside this script: with the list of the files it
# keeps, every other file of the site, and the name of their copy, made from
# their content, so that any change to the site gives the copy a new name.
#
#     cmake -DSITE=FOLDER -P service_worker.cmake
get_filename_component(SITE ${SITE} ABSOLUTE)
file(GLOB names LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM names service_worker.js)
if(NOT names)
    message(FATAL_ERROR "No site in ${SITE}")
endif()
list(SORT names)
set(sums "")
set(DEC2BIN_SITE_FILES "  \"./\",\n")
foreach(name IN LISTS names)
    file(SHA256 ${SITE}/${name} sum)
    string(APPEND sums "${sum}  ${name}\n")
    string(APPEND DEC2BIN_SITE_FILES "  \"${name}\",\n")
endforeach()
string(SHA256 site_sum "${sums}")
string(SUBSTRING ${site_sum} 0 16 DEC2BIN_SITE_VERSION)
configure_file(${CMAKE_CURRENT_LIST_DIR}/service_worker.js.in ${SITE}/service_worker.js @ONLY)
