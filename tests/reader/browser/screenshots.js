// Takes the pictures of the fleet page that docs/ shows: the summary with
// the problems, a chart, the table, and one machine's detail.
//   node tests/reader/browser/screenshots.js PAGE.html OUTPUT_FOLDER
'use strict';

const path = require('node:path');
const url = require('node:url');
const {launch, openPage} = require('./browser');

// One element, its height cut to at most height pixels.
async function shoot(page, selector, file, height) {
  const element = await page.$(selector);
  await element.evaluate((e, h) => {
    e.style.maxHeight = h + 'px';
    e.style.overflow = 'hidden';
  }, height);
  await element.screenshot({path: file});
  await element.evaluate((e) => {
    e.style.maxHeight = '';
    e.style.overflow = '';
  });
  console.log(file);
}

async function main() {
  const [pagePath, out] = process.argv.slice(2);
  const browser = await launch();
  try {
    const {page} = await openPage(browser, url.pathToFileURL(path.resolve(pagePath)).href,
      {width: 1000, height: 900});
    await shoot(page, 'main', path.join(out, 'fleet-page-summary.png'), 620);
    await shoot(page, '#chart-free', path.join(out, 'fleet-page-chart.png'), 500);
    await page.click('table.machines thead th:nth-child(6) button');  // by free space
    await shoot(page, '#machines', path.join(out, 'fleet-page-table.png'), 520);
    await page.click('table.machines tbody th a');
    await page.waitForSelector('#detail:not([hidden])');
    await shoot(page, '#detail', path.join(out, 'fleet-page-detail.png'), 620);
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
