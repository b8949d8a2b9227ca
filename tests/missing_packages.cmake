# The one test left when the tests' own tools are missing: it fails, naming
# the Debian packages to install.
message(FATAL_ERROR "The tests cannot run without these Debian packages: ${PACKAGES}\n"
                    "Install them as root with: apt-get install ${PACKAGES}\n"
                    "or every package the project uses with: tools/install-deps")
