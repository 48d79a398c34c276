// Starts Debian's chromium, headless, cut off from every network: no host
// name resolves, no background request, and each page may load only its own
// file (every other request is recorded and refused).
'use strict';

let puppeteer;
try {
  puppeteer = require('puppeteer-core');
} catch (error) {
  console.error('puppeteer-core is not installed in tests/reader/browser: run scripts/setup test');
  throw error;
}

const CHROMIUM = process.env.TESSARY_CHROMIUM || '/usr/bin/chromium';

const ARGS = [
  '--no-sandbox',
  '--disable-background-networking',
  '--host-resolver-rules=MAP * ~NOTFOUND',
  '--disable-gpu',
  '--disable-dev-shm-usage',
  '--no-first-run',
  '--no-default-browser-check',
];

async function launch() {
  return puppeteer.launch({executablePath: CHROMIUM, headless: true, args: ARGS});
}

// A page of the browser that records console errors, uncaught errors and
// every request other than the file itself (refused), once the page is ready;
// an uncaught error before that fails at once. Loading and getting ready
// may take timeout ms each.
async function openPage(browser, fileUrl, viewport, timeout = 60000) {
  const page = await browser.newPage();
  if (viewport) {
    await page.setViewport(viewport);
  }
  const record = {errors: [], requests: []};
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warn') {
      record.errors.push(message.type() + ': ' + message.text());
    }
  });
  let failed = null;
  const failure = new Promise((resolve, reject) => {
    failed = reject;
  });
  failure.catch(() => {});  // settled later, or never awaited
  page.on('pageerror', (error) => {
    record.errors.push('page error: ' + error.message);
    failed(new Error('page error before it was ready: ' + error.message));
  });
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    const url = request.url().replace(/#.*$/, '');
    if (url === fileUrl) {
      request.continue();
    } else {
      record.requests.push(request.url());
      request.abort();
    }
  });
  await page.goto(fileUrl, {waitUntil: 'load', timeout});
  await Promise.race([page.waitForSelector('html[data-ready]', {timeout}), failure]);
  return {page, record};
}

module.exports = {ARGS, CHROMIUM, launch, openPage};
