// Page helpers shared by the line list benches, installed into the page once.

/**
 * Defines in the page `window.framePace(step)`, a frame-pace loop (`step` runs before each frame
 * until it answers false; answers the frame times), and `window.staticRows()`, 2,000 static rows of
 * the line list's look in a scroller of their own: the paint floor of the machine.
 */
export function installFramePace(page) {
  return page.evaluate(() => {
    window.framePace = (step) =>
      new Promise((resolve) => {
        const deltas = [];
        let last = performance.now();
        const tick = (now) => {
          deltas.push(now - last);
          last = now;
          if (!step(deltas.length)) return resolve(deltas.slice(2));
          requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
      });
    window.staticRows = () => {
      const box = document.createElement('div');
      box.className = 'outline';
      Object.assign(box.style, { position: 'fixed', inset: '100px 0 30px 300px', zIndex: 100 });
      const row = (i) => `<div class="row ${i % 2 ? 'odd' : 'even'}"><span></span><span class="number">${i + 1}</span>` +
        `<span class="text">the river town walked summer boots guest ${i}</span><span></span><span class="time">00:00:01,000</span><span class="time">00:00:02,000</span></div>`;
      box.innerHTML = Array.from({ length: 2000 }, (_, i) => row(i)).join('');
      // The page's content policy drops style attributes, so the rows are put in flow through the CSSOM.
      for (const element of box.children) element.style.position = 'static';
      document.body.appendChild(box);
      return box;
    };
  });
}
