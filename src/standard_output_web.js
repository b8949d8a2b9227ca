// Standard output (and error) for the web build: what the program writes is
// handed to the host as it is written, byte for byte, without the line
// buffering of emscripten's own console output, so that the wait line
// shows before its key. The host is the page's terminal, or Node's
// standard output in the tests.
mergeInto(LibraryManager.library, {
  fd_write: function (fd, iov, iovcnt, pnum) {
    let written = 0;
    for (let i = 0; i < iovcnt; i++) {
      const start = HEAPU32[(iov + i * 8) >> 2];
      const length = HEAPU32[(iov + i * 8 + 4) >> 2];
      Module["host"]["write"](fd, HEAPU8.slice(start, start + length));
      written += length;
    }
    HEAPU32[pnum >> 2] = written;
    return 0;
  },
});
