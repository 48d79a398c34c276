// The fleet page in a real browser. Makes pages with the reader from the
// golden reports and from copies changed the way a share's files are (a
// full disk, a cut, a hostile machine name, a file that is no report, a
// previous fleet), loads each in headless chromium and checks what a person
// would see and do.
//   node tests/reader/browser/page_test.js [PAGE.html]
// With TESSARY_READER naming the reader (default build/host/tessary-read).
// A PAGE given on the command line (one made elsewhere, such as under Wine)
// is only checked for what every page must hold.
'use strict';

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const url = require('node:url');
const {launch, openPage} = require('./browser');

const ROOT = path.resolve(__dirname, '..', '..', '..');
const READER = process.env.TESSARY_READER || path.join(ROOT, 'build', 'host', 'tessary-read');
const GOLDEN = path.join(ROOT, 'tests', 'golden');

function golden(name) {
  return fs.readFileSync(path.join(GOLDEN, name));
}
function replaced(data, before, after) {
  const at = data.indexOf(before);
  assert.ok(at >= 0, 'fixture text missing: ' + before);
  return Buffer.concat([data.subarray(0, at), Buffer.from(after, 'latin1'),
    data.subarray(at + before.length)]);
}
function named(data, name) {
  return replaced(data, 'Machine Name : WORKSTATION01 ', 'Machine Name : ' + name + ' ');
}
function withProcessor(data, name) {
  return replaced(data, 'Processor Name : Intel(R) Pentium(R) 4 CPU 2.80GHz ', 'Processor Name : ' + name + ' ');
}

// The hostile name as the report's bytes (cp1252: 0x81 and 0x9D have no
// character there and read as the C1 controls U+0081 and U+009D) and as the
// page must show it.
const HOSTILE_BYTES = '<script>window.pwned=1</script></script>"\'&amp;\x01\x1b\x81\x9d<img src=x>|\\|\\n';
const HOSTILE_SHOWN = '<script>window.pwned=1</script></script>"\'&amp;\\x01\\x1B\\u{0081}\\u{009D}' +
  '<img src=x>|\\|\\n';

function makeFleet(dir) {
  const xp = golden('xp-workstation.txt');
  const write = (name, data) => fs.writeFileSync(path.join(dir, name), data);
  fs.mkdirSync(path.join(dir, 'now'));
  fs.mkdirSync(path.join(dir, 'before'));
  write('now/a-xp.txt', xp);
  write('now/b-hostile-golden.txt', golden('hostile-machine.txt'));
  write('now/c-low.txt', replaced(named(xp, 'LOWDISK01'),
    'Bytes Free 12.00 GB / 12288 MB', 'Bytes Free 1.50 GB / 1536 MB'));
  write('now/d-cut.txt', named(xp, 'CUT01').subarray(0, 700));
  write('now/e-evil.txt', named(xp, HOSTILE_BYTES));
  write('now/f-notes.txt', Buffer.from('shopping list\r\n'));
  write('before/a-xp.txt', replaced(xp, 'Total Physical Memory: 523760 KB / 511 MB',
    'Total Physical Memory: 261616 KB / 255 MB'));
  write('before/z-gone.txt', named(xp, 'GONE01'));
}

function reader(args) {
  return childProcess.spawnSync(READER, args, {encoding: 'utf8'});
}

const checks = [];
function check(name, body) {
  checks.push({name, body});
}

// What every page must hold, whoever made it.
async function commonChecks(page, record) {
  assert.deepEqual(record.errors, [], 'console errors');
  assert.deepEqual(record.requests, [], 'requests beyond the file');
  const island = await page.$eval('#fleet-data', (e) => e.textContent);
  assert.ok(!island.includes('</'), 'the island holds </');
  JSON.parse(island);
  // Only the page's two scripts, and nothing the data could have added.
  assert.equal(await page.$$eval('script', (s) => s.length), 2);
  assert.equal(await page.$$eval('img, iframe, object, embed', (s) => s.length), 0);
  assert.equal(await page.evaluate(() => window.pwned), undefined);
  const headers = await page.$$eval('table.machines thead th', (ths) =>
    ths.map((th) => th.getAttribute('scope')));
  assert.ok(headers.length > 0 && headers.every((s) => s === 'col'));
}

async function rowNames(page) {
  return page.$$eval('table.machines tbody tr:not([hidden]) th a', (as) =>
    as.map((a) => a.textContent));
}

check('the fleet page: summary, problems, table, detail, hostile text', async (browser, dir) => {
  const file = path.join(dir, 'fleet.html');
  const made = reader(['html', path.join(dir, 'now'), '--previous', path.join(dir, 'before'),
    '-o', file]);
  assert.equal(made.status, 1, made.stderr);
  const fileUrl = url.pathToFileURL(file).href;
  const {page, record} = await openPage(browser, fileUrl);
  await commonChecks(page, record);

  // Every machine, the hostile name as text.
  const names = await rowNames(page);
  assert.deepEqual([...names].sort(), ['(no machine name: ' + path.join(dir, 'now',
    'b-hostile-golden.txt') + ')', 'CUT01', HOSTILE_SHOWN, 'LOWDISK01', 'WORKSTATION01'].sort());

  // The summary's counts.
  const figures = await page.$$eval('#summary-body .figure', (fs) =>
    fs.map((f) => f.querySelector('dt').textContent + '=' +
      f.querySelector('dd').firstChild.textContent));
  assert.deepEqual(figures, ['Files read=6', 'Machines=5', 'Whole=4', 'Partial=1',
    'Skipped: not a report=1', 'Skipped: unreadable=0', 'Previous files=2', 'Added=5',
    'Removed=1', 'Changed=1', 'Unchanged=0']);
  const summary = await page.$eval('#summary-body', (e) => e.textContent);
  assert.match(summary, /cut short: 1/);
  assert.match(summary, /Removed: GONE01/);

  // Problems: the low disk, the cut report, the failures, the change.
  const problems = await page.$$eval('#problems-body li', (lis) => lis.map((li) =>
    [li.dataset.kind, li.textContent, li.querySelector('a') ? li.querySelector('a').hash : '']));
  const has = (kind, text) => problems.some((p) => p[0] === kind && p[1].includes(text));
  assert.ok(has('low disk', 'LOWDISK01: drive C: 4.0 % free'), JSON.stringify(problems));
  assert.ok(has('not whole', 'CUT01: partial: cut short after line'));
  assert.ok(has('failure', 'Winsock Version Out Of Date Or Error'));
  assert.ok(has('failure', 'WSAStartup() Error.'));
  assert.ok(has('failure', 'drive C: Disk Free Space Error'));
  assert.ok(has('changed', 'WORKSTATION01: memory changed'));
  assert.ok(has('not a report', 'f-notes.txt'));
  assert.ok(!has('low disk', 'WORKSTATION01'));
  assert.ok(problems.filter((p) => p[0] !== 'not a report').every((p) => /^#machine-\d+$/.test(p[2])));

  // The charts carry their numbers.
  const os = await page.$$eval('#chart-os text', (ts) => ts.map((t) => t.textContent));
  assert.ok(os.includes('not named by the report (Vista or later)'), os.join('|'));
  assert.ok(os.includes('Windows XP 5.1 (Build 2600) Service Pack 2'));
  assert.ok(os.includes('4'));
  const free = await page.$eval('#chart-free', (e) => e.textContent);
  assert.match(free, /Under 10 % free: LOWDISK01 \(4\.0 %\)/);

  // Sorting by a column changes the order, and again reverses it.
  const before = await rowNames(page);
  await page.click('table.machines thead th:nth-child(1) button');
  const up = await rowNames(page);
  assert.notDeepEqual(up, before);
  assert.deepEqual(up.slice(0, 3), ['(no machine name: ' + path.join(dir, 'now',
    'b-hostile-golden.txt') + ')', HOSTILE_SHOWN, 'CUT01']);
  await page.click('table.machines thead th:nth-child(1) button');
  assert.deepEqual(await rowNames(page), [...up].reverse());
  assert.equal(await page.$eval('table.machines thead th', (th) => th.getAttribute('aria-sort')),
    'descending');
  await page.click('table.machines thead th:nth-child(5) button');  // memory, a number
  assert.equal((await rowNames(page))[0], 'CUT01');  // cut before its memory section

  // Filtering narrows the rows; by keyboard.
  await page.focus('#machine-filter');
  await page.keyboard.type('lowdisk');
  assert.deepEqual(await rowNames(page), ['LOWDISK01']);
  assert.match(await page.$eval('#machine-count', (e) => e.textContent), /^1 of 5 machines$/);
  await page.$eval('#machine-filter', (e) => {
    e.value = '';
    e.dispatchEvent(new Event('input'));
  });
  assert.equal((await rowNames(page)).length, 5);

  // A machine's detail opens from its row, by keyboard, and closes with Escape.
  const link = await page.$$('table.machines tbody th a');
  const target = (await rowNames(page)).indexOf('WORKSTATION01');
  await link[target].focus();
  await page.keyboard.press('Enter');
  await page.waitForSelector('#detail:not([hidden])');
  assert.equal(await page.$eval('#detail-title', (e) => e.textContent), 'WORKSTATION01');
  const detail = await page.$eval('#detail-body', (e) => e.textContent);
  for (const text of ['Processor', 'Intel(R) Pentium(R) 4 CPU 2.80GHz', 'Drive C: (Fixed Disk)',
    '37.26 GB / 38154 MB', 'memory / total_physical_kb',
    'C:\\WINDOWS\\system32;C:\\WINDOWS;C:\\WINDOWS\\System32\\Wbem',
    '261616']) {
    assert.ok(detail.includes(text), text);
  }
  await page.keyboard.press('Escape');
  assert.equal(await page.$eval('#detail', (e) => e.hidden), true);

  // The hostile name in the table: isolated, each escape marked as one.
  const evil = (await rowNames(page)).indexOf(HOSTILE_SHOWN);
  const evilLink = (await page.$$('table.machines tbody th a'))[evil];
  assert.equal(await evilLink.$eval('bdi', (b) => b.textContent), HOSTILE_SHOWN);
  assert.deepEqual(await evilLink.$$eval('.esc', (es) => es.map((e) => e.textContent)),
    ['\\x01', '\\x1B', '\\u{0081}', '\\u{009D}']);

  // The hostile machine's detail shows its name as text and runs nothing.
  await evilLink.click();
  await page.waitForSelector('#detail:not([hidden])');
  assert.equal(await page.$eval('#detail-title', (e) => e.textContent), HOSTILE_SHOWN);
  const network = await page.$$eval('#detail-body table.section tr:has(th)', (trs) =>
    trs.map((tr) => tr.querySelector('th').textContent + '=' + tr.querySelector('td').textContent));
  assert.ok(network.includes('Machine Name=' + HOSTILE_SHOWN), network.join('\n'));
  await commonChecks(page, record);

  // Printed: the summary and the problems are there, the controls are not.
  await page.emulateMediaType('print');
  const printed = await page.evaluate(() => ['#summary-body', '#problems-body', '.controls']
    .map((s) => document.querySelector(s).getBoundingClientRect().height > 0));
  assert.deepEqual(printed, [true, true, false]);
  const pdf = await page.pdf({format: 'A4'});
  assert.equal(Buffer.from(pdf).subarray(0, 5).toString(), '%PDF-');
  await page.close();
});

// Names and labels as a share holds them: file names with bidirectional
// controls, processor names padded by the report, long ones alike at the start
// or at both ends, runs of blanks, a machine name of 3,000 characters.
const XEON = 'Intel(R) Xeon(R) CPU E5-2690 v4 @ 2.60GHz, '.repeat(4);
const MIDDLE = 'X'.repeat(150);
const LABEL_CASES = [
  // [file, machine name, processor name]
  ['p1.txt', 'PADDED300', '          Intel(R) Pentium(R) 4 CPU 3.00GHz'],
  ['p2.txt', 'PLAIN300', 'Intel(R) Pentium(R) 4 CPU 3.00GHz'],
  ['p3.txt', 'PADDED320', '          Intel(R) Pentium(R) 4 CPU 3.20GHz'],
  ['p4.txt', 'XEON-A', XEON + 'stepping A'],
  ['p5.txt', 'XEON-B', XEON + 'stepping B'],
  ['p6.txt', 'MIDDLE-1', MIDDLE + '1' + MIDDLE],
  ['p7.txt', 'MIDDLE-2', MIDDLE + '2' + MIDDLE],
  ['p8.txt', 'L'.repeat(3000), 'AMD   K6-2 \x9d'],
];

check('names isolated and escaped; chart labels trimmed, whole or cut in the middle, distinct; blanks kept',
  async (browser, dir) => {
    const folder = path.join(dir, 'labels');
    fs.mkdirSync(folder);
    const xp = golden('xp-workstation.txt');
    for (const [file, name, processor] of LABEL_CASES) {
      fs.writeFileSync(path.join(folder, file), withProcessor(named(xp, name), processor));
    }
    fs.writeFileSync(path.join(folder, 'x\u202eevil.txt'), golden('hostile-machine.txt'));
    fs.writeFileSync(path.join(folder, 'z\u2067notes.txt'), 'shopping list\r\n');
    const file = path.join(dir, 'labels.html');
    const made = reader(['html', folder, '-o', file]);
    assert.equal(made.status, 1, made.stderr);
    const {page, record} = await openPage(browser, url.pathToFileURL(file).href, {width: 1280, height: 900});
    await commonChecks(page, record);

    // File names: escaped by the reader's display rule, isolated, in the
    // table and among the problems.
    const evil = path.join(folder, 'x\\u{202E}evil.txt');
    const unnamed = await page.$$eval('table.machines tbody th a', (as) => as
      .filter((a) => a.textContent.startsWith('(no machine name'))
      .map((a) => [a.textContent, a.querySelector('bdi').textContent]));
    assert.deepEqual(unnamed, [['(no machine name: ' + evil + ')', evil]]);
    const notes = await page.$$eval('#problems-body li[data-kind="not a report"]', (lis) =>
      lis.map((li) => li.querySelector('bdi').textContent));
    assert.deepEqual(notes, [path.join(folder, 'z\\u{2067}notes.txt')]);
    const failure = await page.$$eval('#problems-body li[data-kind="failure"] bdi', (bs) =>
      bs.map((b) => b.textContent));
    assert.ok(failure.length > 0 && failure.every((t) => t === evil), failure.join('|'));

    // The processor names' chart: each bar's label as shown, whether cut,
    // its whole text on hover, and where it lies.
    const bars = await page.$$eval('#chart-cpu-name g', (gs) => gs.map((g) => {
      const label = g.querySelector('text.label');
      const box = label.getBBox();
      return {shown: [...label.querySelectorAll('tspan:not(.esc):not(.cut)')].map((t) => t.textContent)
        .join('\n') || label.textContent, cut: label.querySelector('.cut') !== null,
      title: g.querySelector('title').textContent, number: g.querySelector('text.number').textContent,
      left: box.x, right: box.x + box.width, length: label.getComputedTextLength()};
    }));
    const bar = (whole) => bars.find((b) => b.title.startsWith('\u2068' + whole + '\u2069'));
    // Trimmed, the padded and the plain 3.00 GHz are one bar; 3.20 GHz is not cut.
    assert.equal(bar('Intel(R) Pentium(R) 4 CPU 3.00GHz').shown, 'Intel(R) Pentium(R) 4 CPU 3.00GHz');
    assert.equal(bar('Intel(R) Pentium(R) 4 CPU 3.00GHz').number, '2');
    assert.equal(bar('Intel(R) Pentium(R) 4 CPU 3.20GHz').shown, 'Intel(R) Pentium(R) 4 CPU 3.20GHz');
    // Long names alike at the start: cut in the middle, their ends shown.
    for (const end of ['A', 'B']) {
      const b = bar(XEON + 'stepping ' + end);
      assert.ok(b.cut && b.shown.startsWith('Intel(R) Xeon(R)') && b.shown.endsWith('stepping ' + end), b.shown);
    }
    // Alike at both ends: a cut would show them alike, so they are whole.
    for (const middle of ['1', '2']) {
      const b = bar(MIDDLE + middle + MIDDLE);
      assert.ok(!b.cut && b.shown.replace(/\n/g, '') === MIDDLE + middle + MIDDLE, b.shown);
    }
    // Blanks kept, the control escaped; every label distinct, within its room.
    const amd = bar('AMD   K6-2 \\u{009D}');
    assert.equal(amd.shown, 'AMD   K6-2 \\u{009D}');
    const width = await page.evaluate(() => {
      const context = document.createElement('canvas').getContext('2d');
      context.font = '12px system-ui, sans-serif';
      return context.measureText('AMD   K6-2 \\u{009D}').width;
    });
    assert.ok(Math.abs(amd.length - width) < 1, amd.length + ' against ' + width);
    assert.equal(new Set(bars.map((b) => b.shown)).size, bars.length);
    assert.ok(bars.every((b) => b.left >= 0 && b.right <= 293), JSON.stringify(bars.map((b) => [b.left, b.right])));

    // The table: the padding trimmed, blanks kept, the long name wrapped in its
    // column, every column on the screen.
    const processors = await page.$$eval('table.machines tbody td:nth-child(4)', (tds) =>
      tds.map((td) => td.innerText));
    assert.ok(processors.includes('1 \u00d7 Intel(R) Pentium(R) 4 CPU 3.00GHz'), processors.join('|'));
    assert.ok(processors.includes('1 \u00d7 AMD   K6-2 \\u{009D}'), processors.join('|'));
    const layout = await page.evaluate(() => {
      const heads = [...document.querySelectorAll('table.machines thead th')];
      return {machine: heads[0].getBoundingClientRect().width,
        right: heads[heads.length - 1].getBoundingClientRect().right, screen: window.innerWidth};
    });
    assert.ok(layout.machine <= 24 * 16 && layout.right <= layout.screen, JSON.stringify(layout));

    // A detail's value keeps its blanks.
    await page.goto(url.pathToFileURL(file).href + '#machine-0');
    await page.waitForSelector('#detail:not([hidden])');
    const bios = await page.$$eval('#detail-body table.section tr', (trs) => trs
      .filter((tr) => tr.querySelector('th') && tr.querySelector('th').textContent === 'Bios Version')
      .map((tr) => tr.querySelector('td').innerText));
    assert.deepEqual(bios, ['DELL   - 7', 'NVIDIA GeForce FX 5200']);  // the system's, the video's
    await page.close();
  });

check('the golden reports alone', async (browser, dir) => {
  const file = path.join(dir, 'golden.html');
  const made = reader(['html', GOLDEN, '-o', file]);
  assert.equal(made.status, 0, made.stderr);
  const {page, record} = await openPage(browser, url.pathToFileURL(file).href);
  await commonChecks(page, record);
  assert.equal((await rowNames(page)).length, 2);
  assert.ok((await rowNames(page)).includes('WORKSTATION01'));
  const problems = await page.$eval('#problems-body', (e) => e.textContent);
  assert.doesNotMatch(problems, /WORKSTATION01/);
  await page.close();
});

// The charts' code on any number of categories: the golden reports' page with
// its island's tallies replaced by 160,000 distinct values each (the script's
// hash, in the page's policy, does not cover the island).
check('charts of 160,000 distinct values', async (browser, dir) => {
  const made = path.join(dir, 'many-made.html');
  assert.equal(reader(['html', GOLDEN, '-o', made]).status, 0);
  const html = fs.readFileSync(made, 'utf8');
  const island = /(<script type="application\/json" id="fleet-data">)(.*?)(<\/script>)/s.exec(html);
  const data = JSON.parse(island[2]);
  const N = 160000;
  const values = (make) => Array.from({length: N}, (_, i) => make(i));
  // Processors per machine: N counts, least first, each of as many machines.
  data.charts.cpu_count = values((i) => [String(i + 1), i + 1]);
  data.charts.cpu_name = values((i) => ['  CPU ' + i, 1]);  // padded, as processor names are
  data.charts.os = values((i) => ['Windows ' + i, 1]);
  data.charts.failures = values((i) => ['host look-up: ' + i, 1]);
  data.summary.partial_reasons = values((i) => ['reason ' + i, 1]);
  const json = JSON.stringify(data).replace(/[<>&]/g, (c) => '\\u' + c.charCodeAt(0).toString(16).padStart(4, '0'));
  const file = path.join(dir, 'many.html');
  fs.writeFileSync(file, html.slice(0, island.index) + island[1] + json + island[3] +
    html.slice(island.index + island[0].length));
  const {page, record} = await openPage(browser, url.pathToFileURL(file).href);
  assert.deepEqual(record, {errors: [], requests: []});  // the island is the test's own
  const charts = await page.$$eval('#charts-body figure', (fs) => fs.map((f) => [f.id,
    [...f.querySelectorAll('g')].map((g) => g.querySelector('text.label').textContent + '=' +
      g.querySelector('text.number').textContent)]));
  for (const [id, bars] of charts) {
    assert.ok(bars.length <= 15, id + ': ' + bars.length + ' bars');
  }
  const counts = Object.fromEntries(charts)['chart-cpu-count'];
  const others = (N - 14) * (N - 13) / 2;  // machines of 1 to N - 14 processors
  assert.deepEqual([counts[0], counts[13], counts[14]], ['160000=160,000', '159987=159,987',
    'others (159,986)=' + others.toLocaleString('en')]);
  assert.deepEqual(Object.fromEntries(charts)['chart-cpu-name'].slice(0, 2), ['CPU 0=1', 'CPU 1=1']);
  assert.equal(await page.$$eval('#summary-body ul.reasons li', (lis) => lis.length), 15);
  await page.close();
});

check('a fleet larger than a page of rows', async (browser, dir) => {
  const big = path.join(dir, 'big');
  fs.mkdirSync(big);
  const xp = golden('xp-workstation.txt');
  for (let i = 0; i < 205; ++i) {
    const name = 'PC' + String(i).padStart(3, '0') + '-' + 'ABCDEFGHIJ'[i % 10];
    fs.writeFileSync(path.join(big, name + '.txt'), named(xp, name));
  }
  const file = path.join(dir, 'big.html');
  const made = reader(['html', big, '-o', file]);
  assert.equal(made.status, 0, made.stderr);
  const {page, record} = await openPage(browser, url.pathToFileURL(file).href);
  await commonChecks(page, record);
  const shown = () => page.$eval('#machine-count', (e) => e.textContent);
  assert.equal((await rowNames(page)).length, 200);
  assert.equal(await shown(), '205 machines; rows 1\u2013200 shown');
  await page.click('[data-page="next"]');
  assert.deepEqual(await rowNames(page), ['PC200-A', 'PC201-B', 'PC202-C', 'PC203-D', 'PC204-E']);
  assert.equal(await page.$eval('[data-page="next"]', (b) => b.disabled), true);
  // Sorting works on every machine, not on the rows shown.
  await page.click('table.machines thead th:nth-child(1) button');
  await page.click('table.machines thead th:nth-child(1) button');
  assert.deepEqual((await rowNames(page)).slice(0, 2), ['PC204-E', 'PC203-D']);
  // Filtering too, and it starts from the first row again. The filter also
  // searches each file's path, whose temporary folder has a random name: the
  // word is one that folder's name cannot hold ('-j' matched all 205 when the
  // name's random part began with a j).
  assert.ok(!dir.toLowerCase().includes('9-j'), dir);
  await page.type('#machine-filter', '9-j');
  // Each key is its own input event; the last one may be handled after type() returns.
  await page.waitForFunction(
    () => document.querySelector('#machine-count').textContent === '20 of 205 machines');
  assert.equal((await rowNames(page)).length, 20);
  assert.equal(await shown(), '20 of 205 machines');
  assert.equal((await rowNames(page))[0], 'PC199-J');
  assert.equal(await page.$eval('.pager', (e) => e.hidden), true);
  await page.close();
});

async function main() {
  const browser = await launch();
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tessary-page-'));
  let failed = 0;
  try {
    if (process.argv[2]) {
      const {page, record} = await openPage(browser, url.pathToFileURL(path.resolve(process.argv[2])).href);
      await commonChecks(page, record);
      console.log('ok - ' + process.argv[2]);
      return;
    }
    makeFleet(dir);
    for (const {name, body} of checks) {
      try {
        const start = Date.now();
        await body(browser, dir);
        console.log('ok - ' + name + ' (' + (Date.now() - start) + ' ms)');
      } catch (error) {
        failed += 1;
        console.log('not ok - ' + name + '\n' + (error.stack || error));
      }
    }
  } finally {
    await browser.close();
    fs.rmSync(dir, {recursive: true, force: true});
  }
  process.exitCode = failed ? 1 : 0;
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
