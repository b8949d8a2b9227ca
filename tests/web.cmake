# The web page: the program in WebAssembly, run under Node through pipes
# against the same expectations as the console program, the page's modules
# that need no browser under Node, and the page in real browsers, headless
# Chromium and Firefox: typed into at a computer, heard as a screen reader
# hears it, tapped on a phone, at every width, and opened with no network.

need_program(NODE nodejs node)
need_program(CHROMIUM chromium chromium)
need_program(FIREFOX firefox-esr firefox-esr)
# What lets Chromium's accessibility events be heard as Orca hears them: a
# virtual screen, a session bus, the accessibility bus, and Debian's own
# Python with its AT-SPI bindings.
need_program(XVFB_RUN xvfb xvfb-run)
need_program(XAUTH xauth xauth)
need_program(DBUS_RUN_SESSION dbus-daemon dbus-run-session)
# What measures the pauses in what a screen reader's voice says: Orca's
# voice, and the tool that reads its sound.
need_program(ESPEAK_NG espeak-ng espeak-ng)
need_program(SOX sox sox)
find_program(AT_SPI_BUS_LAUNCHER at-spi-bus-launcher PATHS /usr/libexec)
if(NOT AT_SPI_BUS_LAUNCHER)
    list(APPEND missing_packages at-spi2-core)
endif()
find_program(DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(DEBIAN_PYTHON)
    execute_process(COMMAND ${DEBIAN_PYTHON} -c "import gi; gi.require_version('Atspi', '2.0')"
        RESULT_VARIABLE no_atspi_bindings OUTPUT_QUIET ERROR_QUIET)
endif()
if(NOT DEBIAN_PYTHON OR no_atspi_bindings)
    list(APPEND missing_packages python3-gi gir1.2-atspi-2.0)
endif()
if(NOT python OR NOT NODE)
    return()
endif()

set(web_tests ${CMAKE_CURRENT_SOURCE_DIR}/web)
# The table of reading cases through pipes, a Node process to a case; every
# number from 0 to 255 in one Node, each run a fresh instance of the program
# as on the page.
add_test(NAME dialogue
    COMMAND ${python} ${CMAKE_CURRENT_SOURCE_DIR}/dialogue_test.py --program ${DEC2BIN_MODULES}
            --node ${NODE} -k Dialogue.test_reading_cases)
add_test(NAME every_number COMMAND ${NODE} ${web_tests}/program_test.mjs ${DEC2BIN_MODULES})
set_tests_properties(dialogue every_number PROPERTIES TIMEOUT 300)

# The tools of the browser tests and of the page's bench (the browsers'
# driver, axe-core, Lighthouse): the site itself does without them.
set(tools ${CMAKE_CURRENT_BINARY_DIR}/npm)
dec2bin_npm_ci(${tools} tools_installed)
add_custom_target(web_test_tools ALL DEPENDS ${tools_installed})

# The page's modules that need no browser, under Node alone, each over its
# whole range: the console's line discipline; the keys; the page's own
# lines; the steps of every answer, by both methods; the transcript's lines;
# what a voice says of each line.
foreach(module console_host keys page_lines steps divisions transcript_lines speech)
    add_test(NAME ${module} COMMAND ${NODE} ${web_tests}/${module}_test.mjs)
    set_tests_properties(${module} PROPERTIES ENVIRONMENT NODE_PATH=${tools}/node_modules TIMEOUT 300)
endforeach()

# When the page registers its service worker, in a page of the test's own:
# its visibility, the browser's frames and timers.
add_test(NAME keep_for_offline COMMAND ${NODE} ${web_tests}/keep_for_offline_test.mjs)

# The site as built: each file's compressed copies, and the source maps.
add_test(NAME built_site
    COMMAND ${NODE} ${web_tests}/built_site_test.mjs --site ${DEC2BIN_SITE} --site-files ${DEC2BIN_SITE_FILES})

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
        # The console's layout: loaded at some two hundred widths, and
        # resized at as many; and under every reader setting together. Both
        # whole in the machine's monospace font, and in each of the three
        # fonts of the web group that is not the machine's, on the cases
        # that move the layout (--layout-sample): a few minutes more, not
        # three times the whole.
        add_test(NAME widths
            COMMAND ${NODE} ${web_tests}/widths_test.mjs ${browser_test_arguments}
                    --firefox ${FIREFOX} --scratch ${CMAKE_CURRENT_BINARY_DIR}/widths)
        add_test(NAME reader_settings
            COMMAND ${NODE} ${web_tests}/reader_settings_test.mjs ${browser_test_arguments}
                    --firefox ${FIREFOX} --scratch ${CMAKE_CURRENT_BINARY_DIR}/reader_settings)
        set(layout_tests widths reader_settings)
        execute_process(COMMAND fc-match -f "%{family}" monospace
            OUTPUT_VARIABLE machine_font ERROR_QUIET)
        string(REPLACE "," ";" machine_font "${machine_font}")
        foreach(font "DejaVu Sans Mono" "Liberation Mono" "Noto Sans Mono")
            if(font IN_LIST machine_font)
                continue()
            endif()
            string(TOLOWER "${font}" name)
            string(REPLACE " " "_" name "${name}")
            foreach(test widths reader_settings)
                add_test(NAME ${test}_${name}
                    COMMAND ${NODE} ${web_tests}/${test}_test.mjs ${browser_test_arguments}
                            --firefox ${FIREFOX} --font ${font} --layout-sample
                            --scratch ${CMAKE_CURRENT_BINARY_DIR}/${test}_${name})
                list(APPEND layout_tests ${test}_${name})
            endforeach()
        endforeach()
        set_tests_properties(${layout_tests} PROPERTIES TIMEOUT 1200)
    endif()
    # What the live region is given, in Firefox too where there is one.
    set(screen_reader_firefox)
    if(FIREFOX)
        set(screen_reader_firefox --firefox ${FIREFOX})
    endif()
    add_test(NAME screen_reader
        COMMAND ${NODE} ${web_tests}/screen_reader_test.mjs ${browser_test_arguments} ${screen_reader_firefox}
                --scratch ${CMAKE_CURRENT_BINARY_DIR}/screen_reader)
    add_test(NAME phone
        COMMAND ${NODE} ${web_tests}/phone_test.mjs ${browser_test_arguments}
                --scratch ${CMAKE_CURRENT_BINARY_DIR}/phone)
    add_test(NAME offline
        COMMAND ${NODE} ${web_tests}/offline_test.mjs ${browser_test_arguments}
                --cmake ${CMAKE_COMMAND} --zopfli ${ZOPFLI} --site-files ${DEC2BIN_SITE_FILES}
                --scratch ${CMAKE_CURRENT_BINARY_DIR}/offline)
    # Chromium in a window on a virtual screen of its own, speaking to an
    # accessibility bus in a session of its own, whose sockets go into the
    # build tree, not into $HOME.
    set(runtime ${CMAKE_CURRENT_BINARY_DIR}/accessibility_events/runtime)
    file(MAKE_DIRECTORY ${runtime})
    file(CHMOD ${runtime} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    add_test(NAME accessibility_events
        COMMAND ${CMAKE_COMMAND} -E env XDG_RUNTIME_DIR=${runtime}
                ${XVFB_RUN} -a ${DBUS_RUN_SESSION} --
                ${NODE} ${web_tests}/accessibility_events_test.mjs ${browser_test_arguments}
                --python ${DEBIAN_PYTHON} --espeak ${ESPEAK_NG} --sox ${SOX}
                --scratch ${CMAKE_CURRENT_BINARY_DIR}/accessibility_events/scratch)
    list(APPEND browser_tests accessibility_events)
    # A bound for a test that hangs, not for a slow one: browser's some
    # hundred cases take two and a half minutes on a quiet machine, and
    # grow with the load, as CI's other lane and two busy programs beside
    # it make them three and a half and more.
    set_tests_properties(${browser_tests} PROPERTIES TIMEOUT 600)
endif()
