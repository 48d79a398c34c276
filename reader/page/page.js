// The fleet page's script: reads the data island and builds the summary,
// the problems, the charts, the table of machines and, on demand, one
// machine's detail. Every text goes into the page through textContent (or
// an attribute), never as markup.
(function () {
  'use strict';

  performance.mark('script');
  const data = JSON.parse(document.getElementById('fleet-data').textContent);
  performance.mark('parsed');
  const machines = data.machines;
  const labels = data.labels;
  const SVG = 'http://www.w3.org/2000/svg';

  // Text from the reports and file names, shown to a person. Control
  // characters are shown as escapes, as the reader's display rule writes them:
  // C0 and DEL as \xHH; C1, the bidirectional controls and marks, the line and
  // paragraph separators and a lone surrogate as \u{HHHH}. On the page each
  // escape is an element of its own (class "esc", marked by the style), so it
  // never looks like the same characters typed.
  const CONTROL = /[\u0000-\u001f\u007f-\u009f\u061c\u200e\u200f\u2028-\u202e\u2066-\u2069]|[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/g;
  function escapeOf(c) {
    const code = c.charCodeAt(0);
    const hex = code.toString(16).toUpperCase();
    return code < 0x20 || code === 0x7f ? '\\x' + hex.padStart(2, '0') : '\\u{' + hex.padStart(4, '0') + '}';
  }
  // The text with its escapes, for a title or an attribute.
  function visible(text) {
    return String(text).replace(CONTROL, escapeOf);
  }
  // Appends text to node (HTML or SVG): its runs as text nodes, each escape
  // as an element of class "esc".
  function appendText(node, text) {
    text = String(text);
    let at = 0;
    CONTROL.lastIndex = 0;
    for (let match = CONTROL.exec(text); match !== null; match = CONTROL.exec(text)) {
      if (match.index > at) {
        node.appendChild(document.createTextNode(text.slice(at, match.index)));
      }
      node.appendChild(escapeNode(node.namespaceURI === SVG, escapeOf(match[0])));
      at = match.index + match[0].length;
    }
    if (at < text.length) {
      node.appendChild(document.createTextNode(at === 0 ? text : text.slice(at)));
    }
    return node;
  }
  function escapeNode(inSvg, text) {
    const node = inSvg ? document.createElementNS(SVG, 'tspan') : document.createElement('span');
    node.setAttribute('class', 'esc');
    node.textContent = text;
    return node;
  }
  // A value from a report, with its blanks: where it has blanks that the
  // browser would collapse (a run of them, one at either end), in a span of
  // class "blanks" that keeps them (white-space: pre-wrap); the page's own
  // texts keep the usual white space.
  const BLANKS = /  |^ | $/;
  function value(text) {
    text = String(text);
    return BLANKS.test(text) ? appendText(el('span', {class: 'blanks'}), text) : text;
  }
  // A name (of a machine, of a file) in isolation, its blanks kept: whatever
  // direction its characters take, the text around it keeps its order.
  function isolated(text) {
    const node = appendText(document.createElement('bdi'), text);
    if (BLANKS.test(text)) {
      node.className = 'blanks';
    }
    return node;
  }
  // The report's padding: blanks at either end (processor names carry them).
  // A loop, not a pattern: / +$/ tries every blank of a long inner run.
  function trimmed(text) {
    let start = 0;
    let end = text.length;
    while (start < end && text.charCodeAt(start) === 32) {
      ++start;
    }
    while (end > start && text.charCodeAt(end - 1) === 32) {
      --end;
    }
    return start === 0 && end === text.length ? text : text.slice(start, end);
  }

  // An element with attributes and children (texts become text nodes, with
  // their escapes; arrays are spread).
  function el(tag, attrs, children) {
    const node = document.createElement(tag);
    if (attrs) {
      for (const name of Object.keys(attrs)) {
        node.setAttribute(name, attrs[name]);
      }
    }
    append(node, children);
    return node;
  }
  function append(node, children) {
    if (children === undefined || children === null) {
      return node;
    }
    if (!Array.isArray(children)) {
      children = [children];
    }
    for (const child of children) {
      if (child === null || child === undefined) {
        continue;
      }
      if (Array.isArray(child)) {
        append(node, child);
      } else if (typeof child === 'object') {
        node.appendChild(child);
      } else {
        appendText(node, child);
      }
    }
    return node;
  }
  function svg(tag, attrs, text) {
    const node = document.createElementNS(SVG, tag);
    for (const name of Object.keys(attrs || {})) {
      node.setAttribute(name, attrs[name]);
    }
    if (text !== undefined) {
      node.textContent = text;
    }
    return node;
  }

  function count(n, one, many) {
    return n.toLocaleString('en') + ' ' + (n === 1 ? one : many);
  }
  // A machine's name as text (for sorting), and as shown: isolated.
  function nameOf(m) {
    return m.n !== '' ? m.n : '(no machine name: ' + m.f + ')';
  }
  function nameNode(m) {
    return m.n !== '' ? isolated(m.n) : ['(no machine name: ', isolated(m.f), ')'];
  }
  function memoryText(m) {
    return m.k < 0 ? '' : Math.floor(m.k / 1024).toLocaleString('en') + ' MB';
  }
  function freeText(m) {
    if (m.s < 0) {
      return m.sl + ' ' + (m.sx || 'unknown');
    }
    const text = m.sl + ' ' + (m.s / 10).toFixed(1) + ' %';
    return m.s < 100 ? text + ' (low)' : text;
  }
  function upTimeText(m) {
    if (m.t < 0) {
      return '';
    }
    const days = Math.floor(m.t / 86400);
    const rest = m.t - days * 86400;
    const hh = String(Math.floor(rest / 3600)).padStart(2, '0');
    const mm = String(Math.floor(rest / 60) % 60).padStart(2, '0');
    const ss = String(rest % 60).padStart(2, '0');
    return days + ' d ' + hh + ':' + mm + ':' + ss;
  }
  function machineLink(index, content) {
    return el('a', {href: '#machine-' + index}, content);
  }

  // ---- Summary ----------------------------------------------------------
  function buildSummary() {
    const s = data.summary;
    const body = document.getElementById('summary-body');
    const list = el('dl', {class: 'figures'});
    function figure(term, value, extra) {
      list.appendChild(el('div', {class: 'figure'}, [el('dt', null, term),
        el('dd', null, [String(value), extra || null])]));
    }
    figure('Files read', s.files.toLocaleString('en'));
    figure('Machines', s.machines.toLocaleString('en'));
    figure('Whole', s.whole.toLocaleString('en'));
    let reasons = null;
    if (s.partial_reasons.length > 0) {
      reasons = el('ul', {class: 'reasons'}, categories(s.partial_reasons).map(function (r) {
        return el('li', null, r[0] + ': ' + r[1].toLocaleString('en'));
      }));
    }
    figure('Partial', s.partial.toLocaleString('en'), reasons);
    figure('Skipped: not a report', s.not_report.toLocaleString('en'));
    figure('Skipped: unreadable', s.unreadable.toLocaleString('en'));
    body.appendChild(list);
    const times = el('dl', {class: 'times'});
    for (const [term, t] of [['Newest report', s.newest], ['Oldest report', s.oldest]]) {
      times.appendChild(el('dt', null, term));
      times.appendChild(el('dd', null, t ? [el('time', {datetime: t.time}, t.time), ' (', isolated(t.file), ')']
        : 'none'));
    }
    body.appendChild(times);
    const p = s.previous;
    if (p) {
      body.appendChild(el('h3', null, 'Since the previous reports'));
      const changes = el('dl', {class: 'figures'});
      for (const [term, value] of [['Previous files', p.files], ['Added', p.added.length],
        ['Removed', p.removed.length], ['Changed', p.changed], ['Unchanged', p.unchanged]]) {
        changes.appendChild(el('div', {class: 'figure'}, [el('dt', null, term),
          el('dd', null, value.toLocaleString('en'))]));
      }
      body.appendChild(changes);
      if (p.added.length > 0) {
        body.appendChild(el('p', null, ['Added: ', joined(p.added.slice(0, 200).map(function (a) {
          return a[0] >= 0 ? machineLink(a[0], isolated(a[1])) : isolated(a[1]);
        }), p.added.length)]));
      }
      if (p.removed.length > 0) {
        body.appendChild(el('p', null, ['Removed: ', joined(p.removed.slice(0, 200).map(isolated),
          p.removed.length)]));
      }
    }
  }
  function joined(nodes, total) {
    const span = el('span');
    nodes.forEach(function (node, i) {
      if (i > 0) {
        span.appendChild(document.createTextNode(', '));
      }
      span.appendChild(node);
    });
    if (total > nodes.length) {
      span.appendChild(document.createTextNode(', and ' + (total - nodes.length).toLocaleString('en') +
        ' more'));
    }
    return span;
  }

  // ---- Problems ---------------------------------------------------------
  const PROBLEM_LIMIT = 1000;
  function buildProblems() {
    const body = document.getElementById('problems-body');
    const problems = data.problems;
    if (problems.length === 0) {
      body.appendChild(el('p', {class: 'none'}, 'Nothing needs attention.'));
      return;
    }
    body.appendChild(el('p', null, count(problems.length, 'item needs', 'items need') +
      ' attention' + (problems.length > PROBLEM_LIMIT ? '; the first ' + PROBLEM_LIMIT +
      ' are listed (the table below filters the rest)' : '') + '.'));
    const list = el('ul', {class: 'problems'});
    for (const [index, kind, text] of problems.slice(0, PROBLEM_LIMIT)) {
      const item = el('li', {'data-kind': kind}, el('span', {class: 'kind'}, kind + ': '));
      const content = problemText(index, kind, text);
      item.appendChild(index >= 0 ? machineLink(index, content) : el('span', null, content));
      list.appendChild(item);
    }
    body.appendChild(list);
  }
  // A problem's "WHO: WHAT" with WHO (a machine's name, a file's) isolated.
  // WHO is the machine's name, or its file's where it has none; a file not
  // read is followed by its status ("FILE: unreadable: ...").
  function problemText(index, kind, text) {
    let end = -1;
    if (index >= 0 && index < machines.length) {
      const m = machines[index];
      const who = m.n !== '' ? m.n : m.f;
      if (text.startsWith(who + ': ')) {
        end = who.length;
      }
    } else {
      end = text.lastIndexOf(': ' + kind);
    }
    return end > 0 ? [isolated(text.slice(0, end)), value(text.slice(end))] : isolated(text);
  }

  // ---- Charts -----------------------------------------------------------
  // Each chart shows at most TOP bars: the largest categories and, where
  // there are more, the others summed in one bar. Labels equal once their
  // padding is trimmed count as one. The island lists a tally's categories by
  // count, largest first, then by label; the largest are picked, never the
  // whole list sorted or spread, so any number of categories costs one pass.
  const TOP = 15;
  function ranksBefore(a, b) {
    return a[1] !== b[1] ? a[1] > b[1] : a[0] < b[0];
  }
  function padded(text) {
    return text.length > 0 && (text.charCodeAt(0) === 32 || text.charCodeAt(text.length - 1) === 32);
  }
  function categories(rows) {
    let list = rows;
    if (rows.some(function (r) { return padded(r[0]); })) {
      const counts = new Map();
      for (const r of rows) {
        const label = trimmed(r[0]);
        counts.set(label, (counts.get(label) || 0) + r[1]);
      }
      list = Array.from(counts, function (entry) { return [entry[0], entry[1]]; });
    }
    const keep = list.length <= TOP ? TOP : TOP - 1;
    const best = [];
    let total = 0;
    for (const r of list) {
      total += r[1];
      if (best.length === keep && !ranksBefore(r, best[keep - 1])) {
        continue;
      }
      let at = best.length;
      while (at > 0 && ranksBefore(r, best[at - 1])) {
        --at;
      }
      best.splice(at, 0, r);
      if (best.length > keep) {
        best.pop();
      }
    }
    if (list.length <= TOP) {
      return best;
    }
    let shown = 0;
    for (const r of best) {
      shown += r[1];
    }
    const others = ['others (' + (list.length - keep).toLocaleString('en') + ')', total - shown, 'bar'];
    others.other = true;
    return best.concat([others]);
  }

  // A label's room: LABEL_WIDTH less the gap of 8 before the bars and 2 for
  // rounding. Widths are measured in the labels' font (as the style sets it
  // for figure.chart text) by a canvas, which needs no layout of the page.
  const LABEL_FONT = '12px system-ui, sans-serif';
  const LABEL_WIDTH = 300;
  const LABEL_ROOM = LABEL_WIDTH - 10;
  const LINE_HEIGHT = 14;
  const ELLIPSIS = '\u2026';
  let context = null;
  function measure(text) {
    if (context === null) {
      const canvas = document.createElement('canvas');
      context = (canvas.getContext && canvas.getContext('2d')) || false;
      if (context) {
        context.font = LABEL_FONT;
      }
    }
    return context ? context.measureText(text).width : 8 * text.length;
  }
  const widths = new Map();
  function widthOf(text) {
    let w = widths.get(text);
    if (w === undefined) {
      w = measure(text);
      widths.set(text, w);
    }
    return w;
  }
  // A label's units: its characters (grapheme clusters where the browser
  // tells them), each control character one unit of its escape.
  let segmenter;  // made when first needed
  function unitsOf(text) {
    if (segmenter === undefined) {
      segmenter = typeof Intl.Segmenter === 'function' ? new Intl.Segmenter('en', {granularity: 'grapheme'})
        : null;
    }
    const units = [];
    const pieces = segmenter ? Array.from(segmenter.segment(text), function (s) { return s.segment; })
      : Array.from(text);
    for (const piece of pieces) {
      CONTROL.lastIndex = 0;
      if (!CONTROL.test(piece)) {
        units.push({text: piece, length: piece.length, esc: false, width: widthOf(piece)});
        continue;
      }
      for (const c of Array.from(piece)) {
        const esc = visible(c);
        units.push({text: esc, length: c.length, esc: esc !== c, width: widthOf(esc)});
      }
    }
    return units;
  }
  // The units as lines of at most LABEL_ROOM, broken after a blank where a
  // line has one (the blank at the break is not shown), otherwise anywhere;
  // null where more than most lines are needed.
  function wrapped(units, most) {
    const lines = [];
    let line = [];
    let width = 0;
    let blank = -1;  // the last blank's place in line
    for (const u of units) {
      // Broken after a blank, the rest may still leave no room for u.
      while (width + u.width > LABEL_ROOM && line.length > 0) {
        let rest = [];
        if (blank > 0) {
          rest = line.slice(blank + 1);
          line = line.slice(0, blank);
        }
        lines.push(line);
        if (lines.length === most) {
          return null;
        }
        line = rest;
        width = 0;
        for (const r of rest) {
          width += r.width;
        }
        blank = -1;
      }
      if (u.text === ' ') {
        blank = line.length;
      }
      line.push(u);
      width += u.width;
    }
    lines.push(line);
    return lines;
  }
  // How a label is shown: whole on one or two lines where it fits, otherwise
  // its start and its end on two lines, cut in the middle (by an ellipsis of
  // class "cut"); whole on as many lines as it takes where asked.
  const CUT_LIMIT = 1000;  // a longer label is cut unless asked whole: only its ends are measured
  function labelLayout(text, whole) {
    // Most labels: no control character, on one line.
    CONTROL.lastIndex = 0;
    if (text.length <= CUT_LIMIT && !CONTROL.test(text)) {
      const width = measure(text);
      if (width <= LABEL_ROOM) {
        return {lines: [[{text: text, length: text.length, esc: false, width: width}]], cut: false};
      }
    }
    if (whole || text.length <= CUT_LIMIT) {
      const units = unitsOf(text);
      const lines = wrapped(units, whole ? Infinity : 2);
      if (lines !== null) {
        return {lines: lines, cut: false};
      }
    }
    // The start and the end, never between the halves of a surrogate pair.
    let headEnd = Math.min(text.length, CUT_LIMIT / 2);
    if (headEnd < text.length && /[\udc00-\udfff]/.test(text[headEnd])) {
      --headEnd;
    }
    let tailStart = Math.max(0, text.length - CUT_LIMIT / 2);
    if (tailStart > 0 && /[\udc00-\udfff]/.test(text[tailStart])) {
      --tailStart;
    }
    const head = [];
    let headLength = 0;
    let width = 0;
    for (const u of unitsOf(text.slice(0, headEnd))) {
      if (width + u.width > LABEL_ROOM) {
        break;
      }
      head.push(u);
      headLength += u.length;
      width += u.width;
    }
    // The end, on the second line after the ellipsis, from where the start
    // stops at the earliest.
    const tailUnits = unitsOf(text.slice(tailStart));
    const tail = [];
    let at = text.length;
    width = widthOf(ELLIPSIS);
    for (let i = tailUnits.length - 1; i >= 0; --i) {
      const u = tailUnits[i];
      if (at - u.length < headLength || width + u.width > LABEL_ROOM) {
        break;
      }
      tail.push(u);
      at -= u.length;
      width += u.width;
    }
    tail.reverse();
    if (at === headLength) {  // nothing left out: two lines, whole
      return {lines: [head, tail], cut: false};
    }
    return {lines: [head, [{text: ELLIPSIS, length: 0, cut: true, width: widthOf(ELLIPSIS)}].concat(tail)],
      cut: true};
  }
  // What a layout looks like, as plain text.
  function looks(layout) {
    return layout.lines.map(function (line) {
      return line.map(function (u) { return u.text; }).join('');
    }).join('\n');
  }
  // The rows' labels laid out so that no two look alike: a cut label that
  // looks like another row's label is shown whole.
  function labelLayouts(rows) {
    const layouts = rows.map(function (r) { return labelLayout(trimmed(r[0]), false); });
    for (let changed = true; changed;) {
      changed = false;
      const seen = new Map();
      layouts.forEach(function (layout, i) {
        const key = looks(layout);
        seen.set(key, (seen.get(key) || []).concat([i]));
      });
      for (const same of seen.values()) {
        for (const i of same.length > 1 ? same : []) {
          if (layouts[i].cut) {
            layouts[i] = labelLayout(trimmed(rows[i][0]), true);
            changed = true;
          }
        }
      }
    }
    return layouts;
  }
  // A label's text element: a line per tspan, each control's escape and the
  // cut's ellipsis in a tspan of its class.
  function labelText(layout, x, y, other) {
    const text = svg('text', {x: x, y: y, 'text-anchor': 'end', class: other ? 'label other' : 'label'});
    layout.lines.forEach(function (line, k) {
      const target = layout.lines.length === 1 ? text
        : text.appendChild(svg('tspan', {x: x, y: y + k * LINE_HEIGHT}));
      let run = '';
      for (const u of line) {
        if (u.esc || u.cut) {
          if (run) {
            target.appendChild(document.createTextNode(run));
            run = '';
          }
          target.appendChild(svg('tspan', {class: u.esc ? 'esc' : 'cut'}, u.text));
        } else {
          run += u.text;
        }
      }
      if (run) {
        target.appendChild(document.createTextNode(run));
      }
    });
    return text;
  }

  // A horizontal bar chart: each bar with its label and its number, the
  // whole label and the number on hover.
  function barChart(id, title, rows, note) {
    const figure = el('figure', {class: 'chart', id: id});
    figure.appendChild(el('figcaption', null, el('h3', null, title)));
    if (rows.length === 0) {
      figure.appendChild(el('p', {class: 'none'}, 'None.'));
      return figure;
    }
    let max = 1;
    for (const row of rows) {
      max = Math.max(max, row[1]);
    }
    const rowHeight = 22;
    const barWidth = 260;
    const layouts = labelLayouts(rows);
    let height = 4;
    for (const layout of layouts) {
      height += rowHeight + (layout.lines.length - 1) * LINE_HEIGHT;
    }
    // Room for each bar's number after it: 70, or what the widest needs.
    const barOf = function (n) { return n === 0 ? 0 : Math.max(2, Math.round(barWidth * n / max)); };
    let width = LABEL_WIDTH + barWidth + 70;
    for (const row of rows) {
      width = Math.max(width, Math.ceil(LABEL_WIDTH + barOf(row[1]) + 6 + measure(row[1].toLocaleString('en')) + 2));
    }
    const chart = svg('svg', {role: 'img', viewBox: '0 0 ' + width + ' ' + height,
      width: width, height: height, 'aria-label': title});
    let y = 2;
    rows.forEach(function (row, i) {
      const group = svg('g', {});
      // The label between isolates, so that its direction leaves ": N" alone.
      group.appendChild(svg('title', {}, '\u2068' + visible(trimmed(row[0])) + '\u2069: ' +
        row[1].toLocaleString('en')));
      group.appendChild(labelText(layouts[i], LABEL_WIDTH - 8, y + 15, row.other));
      const w = barOf(row[1]);
      group.appendChild(svg('rect', {x: LABEL_WIDTH, y: y + 3, width: w, height: rowHeight - 6,
        class: row[2] || 'bar'}));
      group.appendChild(svg('text', {x: LABEL_WIDTH + w + 6, y: y + 15, class: 'number'},
        row[1].toLocaleString('en')));
      chart.appendChild(group);
      y += rowHeight + (layouts[i].lines.length - 1) * LINE_HEIGHT;
    });
    figure.appendChild(chart);
    if (note) {
      figure.appendChild(note);
    }
    return figure;
  }
  function buildCharts() {
    const c = data.charts;
    const body = document.getElementById('charts-body');
    body.appendChild(barChart('chart-os', 'Machines by system and service pack', categories(c.os)));
    const free = c.free.bins.map(function (b, i) { return [b[0], b[1], i === 0 ? 'bar low' : 'bar']; });
    free.push(['error (space error or total 0)', c.free.error, 'bar error']);
    free.push(['unknown (no figures)', c.free.unknown, 'bar']);
    let note = null;
    if (c.free.low.length > 0) {
      note = el('p', null, ['Under 10 % free: ', joined(c.free.low.slice(0, 200).map(function (l) {
        return machineLink(l[0], [nameNode(machines[l[0]]), ' (' + (l[1] / 10).toFixed(1) + ' %)']);
      }), c.free.low.length)]);
    }
    body.appendChild(barChart('chart-free', 'Free space on the system drive', free, note));
    body.appendChild(barChart('chart-memory', 'Physical memory', c.memory));
    body.appendChild(barChart('chart-cpu-count', 'Processors per machine', categories(c.cpu_count)));
    body.appendChild(barChart('chart-cpu-name', 'Processor names', categories(c.cpu_name)));
    body.appendChild(barChart('chart-failures', 'Failures seen (machines)',
      categories(c.failures).map(function (f) {
        const row = [f[0], f[1], 'bar error'];
        row.other = f.other;
        return row;
      })));
  }

  // ---- The table of machines ---------------------------------------------
  const COLUMNS = [
    {title: 'Machine', text: nameOf, key: function (m) { return nameOf(m).toLowerCase(); }},
    {title: 'User', text: function (m) { return value(m.u); }, key: function (m) { return m.u.toLowerCase(); }},
    {title: 'OS', text: function (m) { return value(m.o); }, key: function (m) { return m.o.toLowerCase(); }},
    {title: 'Processor', text: function (m) { return [m.c >= 0 ? m.c + ' \u00d7 ' : null, value(trimmed(m.p))]; },
      key: function (m) { return trimmed(m.p).toLowerCase(); }},
    {title: 'Memory', text: memoryText, key: function (m) { return m.k; }, number: true},
    {title: 'System drive free', text: freeText, key: function (m) { return m.s; }, number: true},
    {title: 'Up-time', text: upTimeText, key: function (m) { return m.t; }, number: true},
    {title: 'Status', text: function (m) { return m.st; }, key: function (m) { return m.st; }},
  ];
  // The rows are made when first shown, a page of them at a time, so that a
  // fleet of thousands opens quickly; sorting and filtering work on all.
  const PAGE_ROWS = 200;
  const rows = [];
  let order = machines.map(function (m, i) { return i; });
  let matching = order;
  let words = [];
  let first = 0;
  let sortColumn = -1;
  let sortUp = true;
  let tbody = null;
  let shownCount = null;
  let pager = null;
  let search = null;

  // A cell of a long text (longer than any the reports hold on their own)
  // is of class "long": at most 24 rem wide and broken anywhere where it has
  // no blank (the style), so that it wraps within its column and leaves room
  // for the others.
  const LONG = /^.{61}|[^ ]{40}/s;
  function makeRow(index) {
    const m = machines[index];
    const row = document.createElement('tr');
    row.dataset.index = String(index);
    const th = document.createElement('th');
    th.setAttribute('scope', 'row');
    th.appendChild(machineLink(index, nameNode(m)));
    if (LONG.test(th.textContent)) {
      th.classList.add('long');
    }
    row.appendChild(th);
    for (let c = 1; c < COLUMNS.length; ++c) {
      const td = document.createElement('td');
      append(td, COLUMNS[c].text(m));
      if (COLUMNS[c].number) {
        td.classList.add('number');
      } else if (LONG.test(td.textContent)) {
        td.classList.add('long');
      }
      row.appendChild(td);
    }
    row.lastChild.classList.add('status', m.st === 'whole' ? 'whole' : 'not-whole');
    if (m.s >= 0 && m.s < 100) {
      row.children[5].classList.add('low');
    }
    return row;
  }
  function rowOf(index) {
    if (!rows[index]) {
      rows[index] = makeRow(index);
    }
    return rows[index];
  }
  function render() {
    const fragment = document.createDocumentFragment();
    const last = Math.min(matching.length, first + PAGE_ROWS);
    for (let i = first; i < last; ++i) {
      fragment.appendChild(rowOf(matching[i]));
    }
    tbody.textContent = '';
    tbody.appendChild(fragment);
    const all = machines.length;
    let text = matching.length === all ? count(all, 'machine', 'machines')
      : matching.length.toLocaleString('en') + ' of ' + count(all, 'machine', 'machines');
    if (matching.length > PAGE_ROWS) {
      text += '; rows ' + (first + 1).toLocaleString('en') + '\u2013' + last.toLocaleString('en') +
        ' shown';
    }
    shownCount.textContent = text;
    pager.hidden = matching.length <= PAGE_ROWS;
    pager.querySelector('[data-page="previous"]').disabled = first === 0;
    pager.querySelector('[data-page="next"]').disabled = last >= matching.length;
  }
  function refilter() {
    if (words.length === 0) {
      matching = order;
    } else {
      if (!search) {
        search = machines.map(function (m) {
          return [m.n, m.u, m.o, m.p, m.f, m.st, m.why || ''].join('\n').toLowerCase();
        });
      }
      matching = order.filter(function (index) {
        return words.every(function (w) { return search[index].indexOf(w) >= 0; });
      });
    }
    first = 0;
    render();
  }

  function buildTable() {
    const body = document.getElementById('machines-body');
    const filterId = 'machine-filter';
    const controls = el('div', {class: 'controls'}, [
      el('label', {for: filterId}, 'Filter the machines '),
      el('input', {id: filterId, type: 'search', autocomplete: 'off',
        'aria-describedby': 'machine-count'}),
    ]);
    shownCount = el('span', {id: 'machine-count', role: 'status'});
    controls.appendChild(shownCount);
    pager = el('span', {class: 'pager'}, [
      el('button', {type: 'button', 'data-page': 'previous'}, 'Previous rows'),
      el('button', {type: 'button', 'data-page': 'next'}, 'Next rows'),
    ]);
    pager.addEventListener('click', function (event) {
      const which = event.target.getAttribute('data-page');
      if (which === 'previous') {
        first = Math.max(0, first - PAGE_ROWS);
      } else if (which === 'next' && first + PAGE_ROWS < matching.length) {
        first += PAGE_ROWS;
      } else {
        return;
      }
      render();
    });
    controls.appendChild(pager);
    body.appendChild(controls);
    const table = el('table', {class: 'machines'});
    table.appendChild(el('caption', null,
      'Every machine, one row per report: a column heading sorts, a machine opens its detail.'));
    const headRow = el('tr');
    COLUMNS.forEach(function (column, i) {
      const button = el('button', {type: 'button', 'data-column': String(i)}, column.title);
      button.addEventListener('click', function () { sortBy(i); });
      headRow.appendChild(el('th', {scope: 'col', 'aria-sort': 'none'}, button));
    });
    table.appendChild(el('thead', null, headRow));
    tbody = el('tbody');
    table.appendChild(tbody);
    body.appendChild(table);
    const input = document.getElementById(filterId);
    input.addEventListener('input', function () {
      words = input.value.toLowerCase().split(/\s+/).filter(Boolean);
      refilter();
    });
    render();
  }
  function sortBy(column) {
    sortUp = column === sortColumn ? !sortUp : true;
    sortColumn = column;
    const key = COLUMNS[column].key;
    const keys = machines.map(key);
    order = machines.map(function (m, i) { return i; });
    const collator = new Intl.Collator('en', {numeric: true});
    order.sort(function (a, b) {
      const x = keys[a];
      const y = keys[b];
      const c = typeof x === 'number' ? x - y : collator.compare(x, y);
      return (sortUp ? c : -c) || a - b;
    });
    document.querySelectorAll('table.machines thead th').forEach(function (th, i) {
      th.setAttribute('aria-sort', i === column ? (sortUp ? 'ascending' : 'descending') : 'none');
    });
    refilter();
  }

  // ---- One machine's detail, built when it is opened ------------------------
  function showDetail(index) {
    const m = machines[index];
    const section = document.getElementById('detail');
    const body = document.getElementById('detail-body');
    const title = document.getElementById('detail-title');
    title.textContent = '';
    append(title, nameNode(m));
    body.textContent = '';
    const close = el('button', {type: 'button', class: 'close'}, 'Close the detail');
    close.addEventListener('click', function () { closeDetail(index); });
    body.appendChild(close);
    const facts = el('dl', {class: 'about'});
    for (const [term, shown] of [['File', isolated(m.f)], ['Status', value(m.why || m.st)],
      ['File time', m.m || 'unknown']]) {
      facts.appendChild(el('dt', null, term));
      facts.appendChild(el('dd', null, shown));
    }
    body.appendChild(facts);
    if (m.ch) {
      body.appendChild(el('h3', null, 'Changes since the previous report'));
      const table = el('table', {class: 'changes'}, el('thead', null, el('tr', null, [
        el('th', {scope: 'col'}, 'Change'), el('th', {scope: 'col'}, 'Fact'),
        el('th', {scope: 'col'}, 'Before'), el('th', {scope: 'col'}, 'After')])));
      const tb = el('tbody');
      const words = {'+': 'added', '-': 'removed', '~': 'changed'};
      for (const [kind, where, before, after] of m.ch) {
        tb.appendChild(el('tr', null, [el('td', null, words[kind]), el('th', {scope: 'row'}, value(where)),
          el('td', null, value(before)), el('td', null, value(after))]));
      }
      table.appendChild(tb);
      body.appendChild(table);
    } else if (m.new) {
      body.appendChild(el('p', null, 'Not among the previous reports.'));
    }
    for (const part of detailOf(m.d)) {
      body.appendChild(el('h3', null, labels[Number(part[0])]));
      const table = el('table', {class: 'section'});
      const tb = el('tbody');
      for (let i = 1; i + 1 < part.length; i += 2) {
        // A volume flag is its label alone.
        const flag = part[i][0] === '*';
        const n = Number(flag ? part[i].slice(1) : part[i]);
        const missing = n < 0;
        const label = labels[missing ? -n - 1 : n];
        const cells = flag ? ['Volume Flag', value(label)] : [value(label), value(part[i + 1])];
        tb.appendChild(el('tr', missing ? {class: 'missing'} : null, [
          el('th', {scope: 'row'}, cells[0]),
          el('td', null, missing ? [cells[1], el('span', {class: 'tag'}, ' (no value)')]
            : cells[1])]));
      }
      if (part.length === 1) {
        tb.appendChild(el('tr', null, el('td', {colspan: '2'}, 'no lines')));
      }
      table.appendChild(tb);
      body.appendChild(table);
    }
    section.hidden = false;
    section.dataset.index = String(index);
    title.focus();
  }
  // A machine's detail string as sections of fields: sections apart by a
  // line end, fields by "|", and "\\", "\|", "\n" within a field.
  function detailOf(text) {
    const sections = [];
    let fields = [];
    let field = '';
    for (let i = 0; i < text.length; ++i) {
      const c = text[i];
      if (c === '\\' && i + 1 < text.length) {
        const next = text[++i];
        field += next === 'n' ? '\n' : next;
      } else if (c === '|') {
        fields.push(field);
        field = '';
      } else if (c === '\n') {
        fields.push(field);
        sections.push(fields);
        fields = [];
        field = '';
      } else {
        field += c;
      }
    }
    fields.push(field);
    sections.push(fields);
    return sections;
  }
  function closeDetail(index) {
    const section = document.getElementById('detail');
    section.hidden = true;
    if (location.hash) {
      history.replaceState(null, '', location.pathname + location.search);
    }
    const link = rows[index] && rows[index].querySelector('a');
    if (link) {
      link.focus();
    }
  }
  function fromHash() {
    const match = /^#machine-(\d+)$/.exec(location.hash);
    if (match && Number(match[1]) < machines.length) {
      showDetail(Number(match[1]));
    }
  }
  document.addEventListener('keydown', function (event) {
    const section = document.getElementById('detail');
    if (event.key === 'Escape' && !section.hidden) {
      closeDetail(Number(section.dataset.index));
    }
  });
  window.addEventListener('hashchange', fromHash);

  buildSummary();
  buildProblems();
  buildCharts();
  buildTable();
  fromHash();
  performance.mark('ready');
  document.documentElement.setAttribute('data-ready', 'true');
})();
