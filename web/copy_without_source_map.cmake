# Copies FROM to TO without the comment that points to a source map, which
# the site does not carry (a browser's tools would ask for it in vain).
file(READ ${FROM} text)
string(REGEX REPLACE "\n//# sourceMappingURL=[^\n]*\n?$" "\n" text "${text}")
file(WRITE ${TO} "${text}")
