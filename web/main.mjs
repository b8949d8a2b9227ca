// The page: a console in which dec2bin runs, one run after the other. The
// program is the console program's own C++, compiled to WebAssembly; the
// page gives it a console made of its own text and a native input, a
// transcript of the runs for screen readers, each answer's steps, and a
// copy for use offline.

import { compile } from "./compile.mjs";
import { createConsoleHost } from "./console_host.mjs";
import { followInput } from "./console_input.mjs";
import { createConsoleView } from "./console_view.mjs";
import { keepForOffline } from "./offline.mjs";
import { pageLines } from "./page_lines.mjs";
import { run } from "./program.mjs";
import { sumLine } from "./steps.mjs";
import { createSteps } from "./steps_view.mjs";
import { createTranscript } from "./transcript.mjs";
import { isAnswer } from "./transcript_lines.mjs";

async function main() {
  const touchScreen = navigator.maxTouchPoints > 0;
  const lines = pageLines(touchScreen);
  const controls = document.getElementById("controls");
  const view = createConsoleView(document.getElementById("console"), () =>
    controls.checkVisibility() ? controls : view.input,
  );
  const transcript = createTranscript(document.getElementById("transcript"));
  const say = (line) => {
    if (!view.atLineStart()) view.write("page", "\n");
    view.write("page", line);
    transcript.line(line);
  };
  // Where the program cannot run, the page says why, and takes no line.
  const wasm = compile();
  if (wasm === null || wasm instanceof Error) view.input.hidden = true;
  if (wasm === null) {
    say(lines.noWebAssembly);
    return;
  }
  const steps = createSteps(document.getElementById("steps"), document.getElementById("to-steps"), {
    // The console's last lines at the bottom of the window, as the reader
    // left them: scrolled to the nearest, coming from the steps below, the
    // line typed went just above the window's top.
    back() {
      view.input.focus({ preventScroll: true });
      view.keepInView("end");
    },
    moved: () => view.keepInView(),
  });

  const decoder = new TextDecoder();
  let prompted = false;
  const host = createConsoleHost({
    echo: (text) => view.write("typed", text),
    show: view.show,
    output(bytes) {
      view.write("output", decoder.decode(bytes, { stream: true }));
      if (!prompted) {
        prompted = true;
        keepForOffline();
      }
      // An answer's steps stay until the next line is handed over; its sum
      // follows it in the transcript, and a word that they are shown.
      for (const line of transcript.output(bytes)) {
        if (!isAnswer(line)) continue;
        steps.show(line);
        transcript.line(sumLine(Number.parseInt(line, 2)));
        transcript.line(lines.stepsShown);
      }
    },
    handedOver(line) {
      transcript.line(line);
      steps.hide();
    },
    asking(what) {
      if (what === "key") transcript.flush();
      view.asking(what);
    },
  });
  followInput(view, host, { touchScreen, enter: document.getElementById("enter") });

  if (wasm instanceof Error) {
    say(lines.notLoaded(wasm));
    throw wasm;
  }

  // What was typed while the page loaded is the first run's line.
  let started = host.startRun();
  host.edited(view.input.value);

  for (;;) {
    // A run that fails (a trap in the program, an instance that cannot be
    // made) ends like any other, with its own line, and the next waits for
    // a key even with something typed ahead: a run that fails before it
    // reads would leave it there, and the next, and the next, with no end.
    let end;
    let failed = false;
    try {
      const status = await Promise.race([run(wasm, started.host), started.interrupted.then(() => null)]);
      end = status === null ? lines.interrupted : lines.ended(status);
    } catch (error) {
      // The message, then where it came from (Firefox's stack leaves the
      // message out).
      console.error(`${error}\n${error.stack ?? ""}`);
      end = lines.failed(error);
      failed = true;
    }
    host.endRun();
    const goesOn = host.typedAhead() && !failed;
    say(end(!goesOn));
    if (!goesOn) await host.nextRun();
    view.write("page", "\n\n");
    started = host.startRun();
  }
}

main();
