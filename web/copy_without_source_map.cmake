# Copies FROM to TO without the comment that points to a source map. The
# terminal widget's modules point to maps of its TypeScript sources, which
# would make the page's own map many times its size: the page's map shows
# the widget's module as npm ships it.
file(READ ${FROM} text)
string(REGEX REPLACE "\n//# sourceMappingURL=[^\n]*\n?$" "\n" text "${text}")
file(WRITE ${TO} "${text}")
