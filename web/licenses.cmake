# Writes the site's LICENSE.txt, TO: the page's license, FROM, then the
# license of the terminal widget, WIDGET, which page.js holds. One file
# rather than two: the site's service worker keeps it for every visitor,
# and the two texts share most of their words.
#
#     cmake -DFROM=LICENSE -DWIDGET=xterm/LICENSE -DTO=site/LICENSE.txt -P licenses.cmake
file(READ ${FROM} page)
file(READ ${WIDGET} widget)
file(WRITE ${TO} "${page}\n\nThe terminal widget in page.js, xterm.js, is under this license:\n\n${widget}")
