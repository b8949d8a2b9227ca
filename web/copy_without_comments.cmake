# Copies the page's HTML from FROM to TO without its comments, which are
# for whoever reads web/index.html, not for the browser that loads it.
#
#     cmake -DFROM=web/index.html -DTO=site/index.html -P copy_without_comments.cmake
file(READ ${FROM} text)
string(REGEX REPLACE "<!--([^-]|-[^-])*-->\n?" "" text "${text}")
file(WRITE ${TO} "${text}")
