// What espeak-ng says of a text in French, as a screen reader's voice would
// say it, measured: its sound, decoded by sox, as runs of speech between
// silences. Orca speaks through espeak-ng by default, and NVDA's own voice
// is eSpeak NG.

import { spawnSync } from "node:child_process";

// The sound as sox gives it: 16-bit samples, one channel, at this rate.
const RATE = 22_050;
// A frame is silent when no sample in it rises above 1% of full scale.
const FRAME = RATE / 100; // 10 ms
const QUIET = 32_768 / 100;

function run(command, args, input) {
  const result = spawnSync(command, args, { input, maxBuffer: 1 << 28 });
  if (result.error) throw result.error;
  if (result.status !== 0) throw new Error(`${command} ${args.join(" ")}: ${result.stderr}`);
  return result.stdout;
}

// The speech of `text`, as it is said at espeak-ng's default rate: the runs
// of speech that pauses of `pause` ms or more part, and those pauses, each
// in ms; the silence before the first run and after the last is no pause.
export function speechRuns(text, { espeak, sox, pause }) {
  const wave = run(espeak, ["-v", "fr", "--stdout", text]);
  const raw = run(sox, ["-t", "wav", "-", "-t", "raw", "-e", "signed-integer", "-b", "16", "-c", "1",
    "-r", String(RATE), "-"], wave);
  const samples = new Int16Array(raw.buffer, raw.byteOffset, Math.floor(raw.length / 2));
  const loud = [];
  for (let start = 0; start + FRAME <= samples.length; start += FRAME) {
    loud.push(samples.subarray(start, start + FRAME).some((sample) => Math.abs(sample) > QUIET));
  }
  const speech = [];
  const pauses = [];
  let silence = null; // ms of silence since the last loud frame; null before the first
  for (const frame of loud) {
    if (!frame) {
      if (silence !== null) silence += 10;
      continue;
    }
    if (silence === null || silence >= pause) {
      if (silence !== null) pauses.push(silence);
      speech.push(0);
    } else {
      speech[speech.length - 1] += silence;
    }
    speech[speech.length - 1] += 10;
    silence = 0;
  }
  return { speech, pauses };
}
