// Writes FILE.gz and FILE.br beside each FILE named, for static hosts that
// send a file's compressed copy to a browser that takes it (nginx's
// gzip_static and brotli_static, Apache's MultiViews, and the like): each
// compressed once, as hard as its format goes, rather than by the host at
// every request. The bytes depend only on the file's: gzip's header holds
// no name and no time, and Node's zlib and brotli are the ones of the
// Node that runs this, as for any build tool.
//
//     node precompress.mjs FILE...

import fs from "node:fs";
import zlib from "node:zlib";

for (const file of process.argv.slice(2)) {
  const bytes = fs.readFileSync(file);
  fs.writeFileSync(`${file}.gz`, zlib.gzipSync(bytes, { level: zlib.constants.Z_BEST_COMPRESSION }));
  fs.writeFileSync(
    `${file}.br`,
    zlib.brotliCompressSync(bytes, {
      params: {
        [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
        [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
      },
    }),
  );
}
