# The web page: the program in WebAssembly, run under Node through pipes
# against the same expectations as the console program, and the page in real
# browsers, headless Chromium and Firefox: typed into at a computer, heard
# as a screen reader hears it, tapped on a phone, and opened with no network.

need_program(NODE nodejs node)
need_program(CHROMIUM chromium chromium)
need_program(FIREFOX firefox-esr firefox-esr)
if(NOT python OR NOT NODE)
    return()
endif()

set(web_tests ${CMAKE_CURRENT_SOURCE_DIR}/web)
add_test(NAME dialogue
    COMMAND ${python} ${CMAKE_CURRENT_SOURCE_DIR}/dialogue_test.py --program ${DEC2BIN_SITE}
            --node ${NODE} -k Dialogue)
set_tests_properties(dialogue PROPERTIES TIMEOUT 300)

# The tools of the browser tests and of the page's bench (the browsers'
# driver, axe-core, Lighthouse): the site itself does without them.
set(tools ${CMAKE_CURRENT_BINARY_DIR}/npm)
dec2bin_npm_ci(${tools} tools_installed)
add_custom_target(web_test_tools ALL DEPENDS ${tools_installed})

# Each in Chromium; the typed cases in Firefox too. The browsers' profiles
# and homes go into the test's own scratch folder.
if(CHROMIUM)
    set(browser_test_arguments --site ${DEC2BIN_SITE} --chromium ${CHROMIUM}
        --node-modules ${tools}/node_modules)
    set(browser_tests screen_reader phone offline)
    if(FIREFOX)
        add_test(NAME browser
            COMMAND ${NODE} ${web_tests}/browser_test.mjs ${browser_test_arguments}
                    --firefox ${FIREFOX} --scratch ${CMAKE_CURRENT_BINARY_DIR}/browser)
        list(APPEND browser_tests browser)
    endif()
    add_test(NAME screen_reader
        COMMAND ${NODE} ${web_tests}/screen_reader_test.mjs ${browser_test_arguments}
                --scratch ${CMAKE_CURRENT_BINARY_DIR}/screen_reader)
    add_test(NAME phone
        COMMAND ${NODE} ${web_tests}/phone_test.mjs ${browser_test_arguments}
                --scratch ${CMAKE_CURRENT_BINARY_DIR}/phone)
    add_test(NAME offline
        COMMAND ${NODE} ${web_tests}/offline_test.mjs ${browser_test_arguments}
                --cmake ${CMAKE_COMMAND} --site-files ${DEC2BIN_SITE_FILES} --scratch ${CMAKE_CURRENT_BINARY_DIR}/offline)
    set_tests_properties(${browser_tests} PROPERTIES TIMEOUT 300)
endif()
