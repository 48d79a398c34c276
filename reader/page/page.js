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

  // Control characters (C0, DEL, C1) and the line separators as visible escapes.
  const CONTROL = /[\u0000-\u001f\u007f-\u009f\u2028\u2029]/g;
  function visible(text) {
    return String(text).replace(CONTROL, function (c) {
      const code = c.charCodeAt(0);
      return code < 0x100 ? '\\x' + code.toString(16).toUpperCase().padStart(2, '0')
        : '\\u' + code.toString(16).toUpperCase().padStart(4, '0');
    });
  }

  // An element with attributes and children (texts become text nodes).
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
      node.appendChild(typeof child === 'object' ? child : document.createTextNode(visible(child)));
    }
    return node;
  }
  function svg(tag, attrs, text) {
    const node = document.createElementNS(SVG, tag);
    for (const name of Object.keys(attrs || {})) {
      node.setAttribute(name, attrs[name]);
    }
    if (text !== undefined) {
      node.textContent = visible(text);
    }
    return node;
  }

  function count(n, one, many) {
    return n.toLocaleString('en') + ' ' + (n === 1 ? one : many);
  }
  function nameOf(m) {
    return m.n !== '' ? m.n : '(no machine name: ' + m.f + ')';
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
  function machineLink(index, text) {
    return el('a', {href: '#machine-' + index}, text);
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
      reasons = el('ul', {class: 'reasons'}, s.partial_reasons.map(function (r) {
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
      times.appendChild(el('dd', null, t ? [el('time', {datetime: t.time}, t.time), ' (' + t.file + ')']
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
        body.appendChild(el('p', null, 'Added: '));
        body.lastChild.appendChild(joined(p.added.slice(0, 200).map(function (a) {
          return a[0] >= 0 ? machineLink(a[0], a[1]) : document.createTextNode(visible(a[1]));
        }), p.added.length));
      }
      if (p.removed.length > 0) {
        body.appendChild(el('p', null, 'Removed: ' + p.removed.slice(0, 200).join(', ') +
          (p.removed.length > 200 ? ', and ' + (p.removed.length - 200) + ' more' : '')));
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
      span.appendChild(document.createTextNode(', and ' + (total - nodes.length) + ' more'));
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
      item.appendChild(index >= 0 ? machineLink(index, text) : document.createTextNode(visible(text)));
      list.appendChild(item);
    }
    body.appendChild(list);
  }

  // ---- Charts -----------------------------------------------------------
  // A horizontal bar chart: each bar with its label and its number.
  function barChart(id, title, rows, note) {
    const figure = el('figure', {class: 'chart', id: id});
    figure.appendChild(el('figcaption', null, el('h3', null, title)));
    if (rows.length === 0) {
      figure.appendChild(el('p', {class: 'none'}, 'None.'));
      return figure;
    }
    const max = Math.max(1, ...rows.map(function (r) { return r[1]; }));
    const rowHeight = 22;
    const labelWidth = 300;
    const barWidth = 260;
    const height = rows.length * rowHeight + 4;
    const chart = svg('svg', {role: 'img', viewBox: '0 0 ' + (labelWidth + barWidth + 70) + ' ' + height,
      width: labelWidth + barWidth + 70, height: height, 'aria-label': title});
    rows.forEach(function (row, i) {
      const y = i * rowHeight + 2;
      const label = visible(row[0]);
      const text = svg('text', {x: labelWidth - 8, y: y + 15, 'text-anchor': 'end', class: 'label'},
        label.length > 44 ? label.slice(0, 43) + '\u2026' : label);
      const group = svg('g', {});
      group.appendChild(svg('title', {}, label + ': ' + row[1]));
      group.appendChild(text);
      chart.appendChild(group);
      const w = row[1] === 0 ? 0 : Math.max(2, Math.round(barWidth * row[1] / max));
      chart.appendChild(svg('rect', {x: labelWidth, y: y + 3, width: w, height: rowHeight - 6,
        class: row[2] || 'bar'}));
      chart.appendChild(svg('text', {x: labelWidth + w + 6, y: y + 15, class: 'number'},
        row[1].toLocaleString('en')));
    });
    figure.appendChild(chart);
    if (note) {
      figure.appendChild(note);
    }
    return figure;
  }
  const TOP = 15;
  function top(rows) {
    if (rows.length <= TOP) {
      return rows;
    }
    const rest = rows.slice(TOP - 1).reduce(function (sum, r) { return sum + r[1]; }, 0);
    return rows.slice(0, TOP - 1).concat([['others (' + (rows.length - TOP + 1) + ')', rest]]);
  }
  function buildCharts() {
    const c = data.charts;
    const body = document.getElementById('charts-body');
    body.appendChild(barChart('chart-os', 'Machines by system and service pack', top(c.os)));
    const free = c.free.bins.map(function (b, i) { return [b[0], b[1], i === 0 ? 'bar low' : 'bar']; });
    free.push(['error (space error or total 0)', c.free.error, 'bar error']);
    free.push(['unknown (no figures)', c.free.unknown, 'bar']);
    let note = null;
    if (c.free.low.length > 0) {
      note = el('p', null, 'Under 10 % free: ');
      note.appendChild(joined(c.free.low.slice(0, 200).map(function (l) {
        return machineLink(l[0], nameOf(machines[l[0]]) + ' (' + (l[1] / 10).toFixed(1) + ' %)');
      }), c.free.low.length));
    }
    body.appendChild(barChart('chart-free', 'Free space on the system drive', free, note));
    body.appendChild(barChart('chart-memory', 'Physical memory', c.memory));
    body.appendChild(barChart('chart-cpu-count', 'Processors per machine', c.cpu_count));
    body.appendChild(barChart('chart-cpu-name', 'Processor names', top(c.cpu_name)));
    body.appendChild(barChart('chart-failures', 'Failures seen (machines)',
      c.failures.map(function (f) { return [f[0], f[1], 'bar error']; })));
  }

  // ---- The table of machines ---------------------------------------------
  const COLUMNS = [
    {title: 'Machine', text: nameOf, key: function (m) { return nameOf(m).toLowerCase(); }},
    {title: 'User', text: function (m) { return m.u; }, key: function (m) { return m.u.toLowerCase(); }},
    {title: 'OS', text: function (m) { return m.o; }, key: function (m) { return m.o.toLowerCase(); }},
    {title: 'Processor', text: function (m) { return (m.c >= 0 ? m.c + ' \u00d7 ' : '') + m.p; },
      key: function (m) { return m.p.toLowerCase(); }},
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

  function makeRow(index) {
    const m = machines[index];
    const row = document.createElement('tr');
    row.dataset.index = String(index);
    const th = document.createElement('th');
    th.setAttribute('scope', 'row');
    const open = document.createElement('a');
    open.href = '#machine-' + index;
    open.textContent = visible(nameOf(m));
    th.appendChild(open);
    row.appendChild(th);
    for (let c = 1; c < COLUMNS.length; ++c) {
      const td = document.createElement('td');
      td.textContent = visible(COLUMNS[c].text(m));
      if (COLUMNS[c].number) {
        td.className = 'number';
      }
      row.appendChild(td);
    }
    row.lastChild.className = 'status ' + (m.st === 'whole' ? 'whole' : 'not-whole');
    if (m.s >= 0 && m.s < 100) {
      row.children[5].className += ' low';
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
    title.textContent = visible(nameOf(m));
    body.textContent = '';
    const close = el('button', {type: 'button', class: 'close'}, 'Close the detail');
    close.addEventListener('click', function () { closeDetail(index); });
    body.appendChild(close);
    const facts = el('dl', {class: 'about'});
    for (const [term, value] of [['File', m.f], ['Status', m.why || m.st], ['File time', m.m || 'unknown']]) {
      facts.appendChild(el('dt', null, term));
      facts.appendChild(el('dd', null, value));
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
        tb.appendChild(el('tr', null, [el('td', null, words[kind]), el('th', {scope: 'row'}, where),
          el('td', null, before), el('td', null, after)]));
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
        const cells = flag ? ['Volume Flag', label] : [label, part[i + 1]];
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
