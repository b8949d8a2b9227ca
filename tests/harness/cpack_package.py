"""Builds one package from a build tree, as `cmake --build ... --target package` would."""

import pathlib
import subprocess


def build_package(cpack, config, generator, directory):
    """Runs CPack with one generator (DEB, ZIP) into directory; returns the package."""
    subprocess.run([cpack, "--config", config, "-G", generator, "-B", directory],
                   check=True, capture_output=True)
    (package,) = pathlib.Path(directory).glob(f"*.{generator.lower()}")
    return package
