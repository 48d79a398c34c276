// Loads a page in headless chromium RUNS times (a fresh tab each time) and
// prints, for each load, the page's own marks (ms from the navigation's
// start: its script starts, its data are parsed, it is ready: the table
// built and sortable) and the wall time the driver saw until the load
// event, then the median time to the ready marker. A benchmark: it prints
// figures and passes or fails on none of them.
//   node tests/reader/browser/load_time.js PAGE.html [RUNS [TIMEOUT_SECONDS]]
// (a load and its getting ready may take TIMEOUT_SECONDS each; default 60).
'use strict';

const path = require('node:path');
const url = require('node:url');
const {launch, openPage} = require('./browser');

async function main() {
  const file = path.resolve(process.argv[2]);
  const runs = Number(process.argv[3] || 5);
  const timeout = Number(process.argv[4] || 60) * 1000;
  const fileUrl = url.pathToFileURL(file).href;
  const browser = await launch();
  const times = [];
  const ready = [];
  try {
    for (let i = 0; i < runs; ++i) {
      const start = process.hrtime.bigint();
      const {page, record} = await openPage(browser, fileUrl, {width: 1280, height: 900}, timeout);
      times.push(Number(process.hrtime.bigint() - start) / 1e9);
      // Where the time went, by the page's own marks (ms since navigation).
      const marks = await page.evaluate(() => Object.fromEntries(
        performance.getEntriesByType('mark').map((m) => [m.name, Math.round(m.startTime)])));
      ready.push(marks.ready / 1000);
      console.log('load ' + (i + 1) + ': script starts ' + marks.script + ' ms, data parsed ' +
        marks.parsed + ' ms, ready ' + marks.ready + ' ms');
      if (record.errors.length || record.requests.length) {
        console.log('console errors or requests:', record.errors, record.requests);
      }
      await page.close();
    }
  } finally {
    await browser.close();
  }
  const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
  console.log('wall time to the load event (s): ' + times.map((t) => t.toFixed(3)).join(' ') +
    '; median ' + median(times).toFixed(3));
  console.log('navigation to the ready marker (s): ' + ready.map((t) => t.toFixed(3)).join(' ') +
    '; median of ' + runs + ': ' + median(ready).toFixed(3) + ' s');
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
