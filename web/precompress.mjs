// Writes FILE.gz and FILE.br beside each FILE named, for static hosts that
// send a file's compressed copy to a browser that takes it (nginx's
// gzip_static and brotli_static, Apache's MultiViews, and the like): each
// compressed once, as hard as its format goes, rather than by the host at
// every request. gzip's copy is zopfli's, which packs the same format
// tighter than zlib's best. The bytes depend only on the file's: zopfli's
// gzip header holds no name and no time, and Node's brotli is the one of
// the Node that runs this, as for any build tool.
//
//     node precompress.mjs ZOPFLI FILE...
//
// ZOPFLI is the zopfli program.

import { execFileSync } from "node:child_process";
import fs from "node:fs";
import zlib from "node:zlib";

const [zopfli, ...files] = process.argv.slice(2);
for (const file of files) {
  const bytes = fs.readFileSync(file);
  fs.writeFileSync(`${file}.gz`, execFileSync(zopfli, ["-c", "--gzip", file], { maxBuffer: 1 << 30 }));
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
