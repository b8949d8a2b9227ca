# The Windows build, checked on the Linux machine that built it: what the
# .exe links against, and the dialogue under wine, with wine's own command
# interpreter carrying out PAUSE.

option(DEC2BIN_REQUIRE_WINE "Fail, rather than skip, when wine is missing" OFF)

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(pe_format pei-i386)
else()
    set(pe_format pei-x86-64)
endif()
add_test(NAME pe_imports
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/pe_imports_test.py
            ${CMAKE_OBJDUMP} $<TARGET_FILE:dec2bin> ${pe_format})

set(zip_package ${CMAKE_CURRENT_SOURCE_DIR}/zip_package_test.py)
add_test(NAME zip_package
    COMMAND Python3::Interpreter ${zip_package} -k holds
            ${CMAKE_CPACK_COMMAND} ${PROJECT_BINARY_DIR}/CPackConfig.cmake)

find_program(WINESERVER NAMES wineserver PATHS /usr/lib/wine)
if(NOT CMAKE_CROSSCOMPILING_EMULATOR OR NOT WINESERVER)
    if(DEC2BIN_REQUIRE_WINE)
        message(FATAL_ERROR "wine and wineserver are needed for the Windows suite")
    endif()
    message(WARNING "wine not found: the Windows suite will be skipped")
    add_test(NAME wine_suite
        COMMAND Python3::Interpreter -c
            "print('wine not found: install wine to run the Windows suite'); exit(77)")
    set_tests_properties(wine_suite PROPERTIES SKIP_RETURN_CODE 77)
    return()
endif()

# One wine server and one wine prefix, in the build tree, for the whole suite:
# starting wine afresh for every case would be slow.
set(DEC2BIN_WINEPREFIX ${PROJECT_BINARY_DIR}/wineprefix CACHE PATH "The wine prefix for the tests")
set(wine_environment
    WINEPREFIX=${DEC2BIN_WINEPREFIX}
    WINEDEBUG=-all
    WINEDLLOVERRIDES=mscoree,mshtml=)
add_test(NAME wine_start
    COMMAND ${CMAKE_COMMAND} -DWINE=${CMAKE_CROSSCOMPILING_EMULATOR} -DWINESERVER=${WINESERVER}
            -DLOG=${PROJECT_BINARY_DIR}/wine_start.log -P ${CMAKE_CURRENT_SOURCE_DIR}/wine_start.cmake)
add_test(NAME wine_stop COMMAND ${WINESERVER} -k)
set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 900)
set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine)

add_test(NAME wine_dialogue
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/dialogue_test.py --windows
            ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:dec2bin>)
add_test(NAME wine_zip_package
    COMMAND Python3::Interpreter ${zip_package} -k runs
            ${CMAKE_CPACK_COMMAND} ${PROJECT_BINARY_DIR}/CPackConfig.cmake
            ${CMAKE_CROSSCOMPILING_EMULATOR})
set(wine_tests wine_start wine_stop wine_dialogue wine_zip_package)
set_tests_properties(${wine_tests} PROPERTIES ENVIRONMENT "${wine_environment}" LABELS wine)
set_tests_properties(wine_dialogue wine_zip_package PROPERTIES
    FIXTURES_REQUIRED wine TIMEOUT 900)
