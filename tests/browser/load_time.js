// Loads a page in headless chromium RUNS times (a fresh tab each time) and
// prints each time from navigation to the page's ready marker (the table
// built and sortable), then their median. A benchmark: it prints figures
// and passes or fails on none of them.
//   node tests/browser/load_time.js PAGE.html [RUNS]
'use strict';

const path = require('node:path');
const url = require('node:url');
const {launch, openPage} = require('./browser');

async function main() {
  const file = path.resolve(process.argv[2]);
  const runs = Number(process.argv[3] || 5);
  const fileUrl = url.pathToFileURL(file).href;
  const browser = await launch();
  const times = [];
  try {
    for (let i = 0; i < runs; ++i) {
      const start = process.hrtime.bigint();
      const {page, record} = await openPage(browser, fileUrl, {width: 1280, height: 900});
      times.push(Number(process.hrtime.bigint() - start) / 1e9);
      if (record.errors.length || record.requests.length) {
        console.log('console errors or requests:', record.errors, record.requests);
      }
      await page.close();
    }
  } finally {
    await browser.close();
  }
  const sorted = [...times].sort((a, b) => a - b);
  console.log('loads to the ready marker (s): ' + times.map((t) => t.toFixed(3)).join(' '));
  console.log('median of ' + runs + ': ' + sorted[Math.floor(runs / 2)].toFixed(3) + ' s');
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
