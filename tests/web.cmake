# The web page: the program in WebAssembly, run under Node through pipes
# against the same expectations as the console program, and the page in a
# real browser, headless Chromium.

need_program(NODE nodejs node)
need_program(CHROMIUM chromium chromium)
if(NOT python OR NOT NODE)
    return()
endif()

set(web_tests ${CMAKE_CURRENT_SOURCE_DIR}/web)
add_test(NAME dialogue
    COMMAND ${python} ${CMAKE_CURRENT_SOURCE_DIR}/dialogue_test.py --program ${DEC2BIN_SITE}
            --node ${NODE} -k Dialogue)
set_tests_properties(dialogue PROPERTIES TIMEOUT 300)

if(CHROMIUM)
    add_test(NAME browser
        COMMAND ${NODE} ${web_tests}/browser_test.mjs
                --site ${DEC2BIN_SITE} --chromium ${CHROMIUM}
                --node-modules ${DEC2BIN_NODE_MODULES}
                --scratch ${CMAKE_CURRENT_BINARY_DIR}/browser)
    set_tests_properties(browser PROPERTIES TIMEOUT 300)
endif()
