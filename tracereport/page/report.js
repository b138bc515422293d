// Draws the trace's lanes on one canvas. Items are [frame, game time, unscaled time, ...] and
// sorted by frame, so either clock can be searched by bisection; marks that fall on the same
// pixel are drawn once, which keeps an hour of play as fast as a minute. Span items carry their
// end stamp next ([..., end frame, end game time, end unscaled time, ...]); HTTP requests are
// spans that may overlap, so their lane is searched from its longest span back.
(function () {
  'use strict';
  const data = JSON.parse(document.getElementById('trace-data').textContent);
  const canvas = document.getElementById('lanes');
  const tip = document.getElementById('tip');
  const detail = document.getElementById('detail');
  const ctx = canvas.getContext('2d');
  const LABEL = 170, LANE = 38, AXIS = 46;
  const FRAME = 0, TIME = 1, REAL = 2;
  const RULE_COLORS = ['#2ca02c', '#d62728', '#9467bd', '#ff7f0e', '#8c564b', '#e377c2', '#17becf', '#bcbd22', '#1f3fbf'];
  const SCENE_COLORS = ['#4e79a7', '#59a14f', '#e15759', '#a05195', '#2a9d8f'];
  const HTTP_COLORS = { success: '#2ca02c', connection_error: '#d62728', protocol_error: '#ff7f0e' };
  const HTTP_RUNNING = '#1f77b4';
  const PREF_COLORS = { set: '#1f77b4', flush: '#17becf', delete_all: '#d62728' };
  const lanes = [
    { key: 'scenes', title: 'Scenes', span: true },
    { key: 'loading', title: 'Loading windows', span: true },
    { key: 'ads', title: 'Ads ▲ allowed ▼ withheld' },
    { key: 'android', title: 'Android ▲ out ▼ in' },
    { key: 'http', title: 'HTTP start → end', overlapping: true },
    { key: 'prefs', title: 'Preferences ▲ set ▼ flush' },
    { key: 'timescale', title: 'Time scale' },
    { key: 'screens', title: 'Screens' },
    { key: 'issues', title: 'Errors ▲ / warnings ▼' },
  ];
  lanes.forEach((lane, i) => { lane.items = data[lane.key] || []; lane.top = AXIS + i * LANE; });

  let col = REAL;
  let view = wholeRun();
  let width = 0;
  let drag = null;

  function wholeRun() {
    const a = data.first[col], b = data.last[col];
    return { a: Math.min(a, 0), b: b > Math.min(a, 0) ? b : Math.min(a, 0) + 1 };
  }
  const plotWidth = () => Math.max(10, width - LABEL - 8);
  const toX = (v) => LABEL + (v - view.a) / (view.b - view.a) * plotWidth();
  const toV = (x) => view.a + (x - LABEL) / plotWidth() * (view.b - view.a);

  // First index whose value in column c is at least v.
  function lowerBound(items, v, c) {
    let lo = 0, hi = items.length;
    while (lo < hi) { const mid = (lo + hi) >> 1; if (items[mid][c] < v) lo = mid + 1; else hi = mid; }
    return lo;
  }
  // The other clock at a point of this one, through the knots where the time scale changed.
  function mapClock(v, from, to) {
    const k = data.knots, f = from === REAL ? 0 : 1, t = to === REAL ? 0 : 1;
    if (!k.length) return v;
    let lo = 0, hi = k.length - 1;
    if (v <= k[0][f]) return k[0][t] + (v - k[0][f]);
    if (v >= k[hi][f]) return k[hi][t] + (v - k[hi][f]);
    while (hi - lo > 1) { const mid = (lo + hi) >> 1; if (k[mid][f] <= v) lo = mid; else hi = mid; }
    const span = k[hi][f] - k[lo][f];
    return span > 0 ? k[lo][t] + (v - k[lo][f]) / span * (k[hi][t] - k[lo][t]) : k[lo][t];
  }
  function niceStep(range, count) {
    const raw = range / count, p = Math.pow(10, Math.floor(Math.log10(raw)));
    for (const m of [1, 2, 5, 10]) if (m * p >= raw) return m * p;
    return 10 * p;
  }
  function clockText(s) {
    if (Math.abs(s) < 60) return (Math.round(s * 1000) / 1000) + ' s';
    const m = Math.floor(s / 60), r = s - m * 60;
    return m + ':' + (r < 10 ? '0' : '') + r.toFixed(r % 1 ? 1 : 0);
  }
  const colorOfRule = (i) => RULE_COLORS[i % RULE_COLORS.length];

  function drawRuler(y, from, label) {
    ctx.fillStyle = '#444';
    ctx.fillText(label, 6, y + 12);
    const a = from === col ? view.a : mapClock(view.a, col, from);
    const b = from === col ? view.b : mapClock(view.b, col, from);
    if (!(b > a)) return;
    const step = niceStep(b - a, Math.max(2, plotWidth() / 110));
    let lastX = -1e9;
    for (let u = Math.ceil(a / step) * step; u <= b; u += step) {
      const x = toX(from === col ? u : mapClock(u, from, col));
      ctx.fillStyle = '#999';
      ctx.fillRect(Math.round(x), y + 14, 1, 6);
      const text = clockText(u);
      if (x - lastX > 70 && x + 2 + ctx.measureText(text).width < width) {
        ctx.fillStyle = '#444';
        ctx.fillText(text, x + 2, y + 12);
        lastX = x;
      }
    }
  }

  function drawLane(lane, counts) {
    const items = lane.items, top = lane.top, c = col;
    const endCol = c + 3;
    let start = lane.span ? lowerBound(items, view.a, endCol) : lowerBound(items, view.a - 1e-9, c);
    if (lane.key === 'android' && start > 0) start = lowerBound(items, view.a - maxDelay(), c);
    if (lane.overlapping) start = lowerBound(items, view.a - longestSpan(lane), c);
    const stopV = view.b;
    const last = {};
    let shown = 0, marks = 0;
    const mark = (x, row, color, w, y0, h) => {
      const px = Math.round(x), key = row + color;
      if (last[key] === px) return;
      last[key] = px;
      ctx.fillStyle = color;
      ctx.fillRect(px - (w >> 1), y0, w, h);
      ++marks;
    };
    // A bar from x1 to x2, skipped when the last bar of its row and colour already covers it.
    const bar = (x1, x2, row, color, y0, h) => {
      const l = Math.round(Math.max(LABEL - 2, x1)), r = Math.round(Math.min(LABEL + plotWidth() + 2, x2)), key = row + color;
      const prev = last[key];
      if (prev && prev[0] <= l && r <= prev[1]) return;
      last[key] = [l, r];
      ctx.fillStyle = color;
      ctx.fillRect(l, y0, Math.max(1, r - l), h);
      ++marks;
    };
    const upper = top + 5, lower = top + LANE / 2 + 1, half = LANE / 2 - 6;
    for (let i = start; i < items.length && items[i][c] <= stopV; ++i) {
      const it = items[i], x = toX(it[c]);
      if (lane.overlapping && it[endCol] < view.a) continue;
      if (lane.span || lane.overlapping || it[c] >= view.a) ++shown;
      switch (lane.key) {
        case 'scenes': case 'loading': {
          const x1 = Math.max(LABEL, x), x2 = Math.min(LABEL + plotWidth(), toX(it[endCol]));
          const color = lane.key === 'scenes' ? SCENE_COLORS[((it[6] % 5) + 5) % 5] : (it[6] ? '#f28e2b' : '#c85a00');
          ctx.fillStyle = color;
          ctx.fillRect(x1, top + 6, Math.max(1, x2 - x1), LANE - 12);
          ++marks;
          const name = lane.key === 'scenes' ? it[6] + ' ' + it[7] : clockText(it[4] - it[1]);
          if (x2 - x1 > ctx.measureText(name).width + 8) { ctx.fillStyle = '#fff'; ctx.fillText(name, x1 + 4, top + LANE / 2 + 4); }
          break;
        }
        case 'ads':
          if (it[4]) mark(x, 'a', colorOfRule(it[5]), 5, upper, half); else mark(x, 'w', colorOfRule(it[5]), 5, lower, half);
          break;
        case 'android':
          if (it[3]) {
            if (it[6] >= 0) {
              const reply = items[it[6]];
              ctx.strokeStyle = '#8fb3d9';
              ctx.beginPath(); ctx.moveTo(x, upper + half); ctx.lineTo(toX(reply[c]), lower); ctx.stroke();
            }
            mark(x, 'o', '#1f77b4', 3, upper, half);
          } else {
            mark(x, 'i', '#9467bd', 3, lower, half);
          }
          break;
        case 'http': {
          // The span in a light shade, a solid end where it completed (coloured by result) and a
          // dark tick where it started; one still running at the end has an open end.
          const rowH = Math.floor((LANE - 8) / data.httpRows), y0 = top + 4 + it[12] * rowH, x2 = toX(it[endCol]);
          const color = it[11] ? HTTP_COLORS[it[7]] || '#8c564b' : HTTP_RUNNING;
          ctx.globalAlpha = 0.45;
          bar(x, Math.max(x2, x + 3), 'b' + it[12], color, y0 + 1, rowH - 2);
          ctx.globalAlpha = 1;
          if (it[10]) bar(x, x + 1, 's' + it[12], '#333', y0, rowH);
          if (it[11]) bar(Math.max(x, x2 - 3), Math.max(x2, x + 3), 'c' + it[12], color, y0, rowH);
          break;
        }
        case 'prefs':
          if (it[3] === 'set') mark(x, 's', PREF_COLORS.set, 2, upper, half);
          else if (it[3] === 'flush') mark(x, 'f', PREF_COLORS.flush, 2, lower, half);
          else mark(x, 'd', PREF_COLORS.delete_all, 3, top + 4, LANE - 8);
          break;
        case 'timescale': {
          const y = top + LANE - 7 - Math.min(1, Math.max(0, it[3])) * (LANE - 14);
          const next = i + 1 < items.length ? toX(items[i + 1][c]) : LABEL + plotWidth();
          ctx.fillStyle = '#e15759';
          ctx.fillRect(Math.max(LABEL, x), y, Math.max(1, Math.min(next, LABEL + plotWidth()) - Math.max(LABEL, x)), 2);
          mark(x, 't', '#e15759', 5, y - 2, 6);
          if (next - x > 40) { ctx.fillStyle = '#444'; ctx.fillText('×' + it[3], x + 5, y < top + LANE / 2 ? y + 13 : y - 3); }
          break;
        }
        case 'screens': mark(x, 'c', '#a03c96', 4, top + 5, LANE - 10); break;
        case 'issues': if (it[3]) mark(x, 'e', '#d62728', 3, upper, half); else mark(x, 'w', '#e5ae00', 3, lower, half); break;
      }
    }
    counts[lane.key] = { items: shown, marks: marks, top: top, height: LANE };
  }

  // The longest span of an overlapping lane on the current clock.
  function longestSpan(lane) {
    if (lane.longest !== undefined && lane.longestCol === col) return lane.longest;
    let m = 0;
    for (const it of lane.items) m = Math.max(m, it[col + 3] - it[col]);
    lane.longestCol = col;
    return (lane.longest = m);
  }

  let maxDelayCache = null;
  function maxDelay() {
    if (maxDelayCache !== null) return maxDelayCache;
    let m = 0;
    for (const it of data.android) if (it[3] && it[6] >= 0) m = Math.max(m, data.android[it[6]][col] - it[col]);
    return (maxDelayCache = m);
  }

  function draw() {
    width = canvas.clientWidth;
    const height = AXIS + lanes.length * LANE + 2;
    const dpr = window.devicePixelRatio || 1;
    canvas.width = Math.round(width * dpr);
    canvas.height = Math.round(height * dpr);
    canvas.style.height = height + 'px';
    ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
    ctx.font = '12px sans-serif';
    ctx.fillStyle = '#fff';
    ctx.fillRect(0, 0, width, height);
    drawRuler(2, col, col === REAL ? 'unscaled time' : 'game time');
    drawRuler(24, col === REAL ? TIME : REAL, col === REAL ? 'game time' : 'unscaled time');
    const counts = {};
    lanes.forEach((lane, i) => {
      ctx.fillStyle = i % 2 ? '#f4f4f4' : '#fbfbfb';
      ctx.fillRect(0, lane.top, width, LANE);
      ctx.fillStyle = '#222';
      ctx.fillText(lane.title, 6, lane.top + LANE / 2 + 4);
      ctx.save();
      ctx.beginPath(); ctx.rect(LABEL, lane.top, plotWidth(), LANE); ctx.clip();
      drawLane(lane, counts);
      ctx.restore();
    });
    ctx.fillStyle = '#ccc';
    ctx.fillRect(LABEL - 1, AXIS, 1, lanes.length * LANE);
    return counts;
  }

  function legend() {
    const box = document.getElementById('legend');
    const add = (color, text) => {
      const s = document.createElement('span'), i = document.createElement('i');
      i.style.background = color; s.appendChild(i); s.appendChild(document.createTextNode(text)); box.appendChild(s);
    };
    data.adRules.forEach((rule, i) => add(colorOfRule(i), i ? 'ad rule ' + rule : 'ad, no rule decided'));
    Object.keys(HTTP_COLORS).forEach((r) => add(HTTP_COLORS[r], 'HTTP ' + r));
    add(HTTP_RUNNING, 'HTTP still running at the end');
  }

  function stampText(it) {
    return 'frame ' + it[FRAME] + ' · game ' + clockText(it[TIME]) + ' · unscaled ' + clockText(it[REAL]);
  }
  function describe(lane, it) {
    switch (lane.key) {
      case 'scenes': return 'scene ' + it[6] + ' ' + it[7] + '\nloaded at ' + stampText(it) + '\nstayed ' +
        clockText(it[4] - it[1]) + ' game, ' + clockText(it[5] - it[2]) + ' unscaled';
      case 'loading': return 'loading window\nshown at ' + stampText(it) + '\n' + (it[6] ? 'gone at frame ' + it[3] : 'still up at the end') +
        ', up ' + clockText(it[4] - it[1]) + ' game, ' + clockText(it[5] - it[2]) + ' unscaled';
      case 'ads': return 'ad ' + it[3] + ': ' + (it[4] ? 'allowed' : 'withheld') + '\nrule: ' + data.adRules[it[5]] +
        (it[6] ? '\nlog: ' + it[6] : '') + '\n' + stampText(it);
      case 'android': {
        const pair = it[6] >= 0 ? data.android[it[6]] : null;
        let text = (it[3] ? 'out ' : 'in ') + (it[4] === null ? '(no id)' : it[4]) + '\npayload: ' + (it[5] === null ? 'null' : it[5]);
        if (it[3]) text += pair ? '\nreply after ' + clockText(pair[REAL] - it[REAL]) + ' (frame ' + pair[FRAME] + ')' : '\nno reply';
        else text += pair ? '\nreply to the message of frame ' + pair[FRAME] + ', ' + clockText(it[REAL] - pair[REAL]) + ' later' : '\nanswers no message';
        return text + '\n' + stampText(it);
      }
      case 'http': {
        const end = it.slice(3, 6);
        let text = (it[9] === null ? 'request' : 'request ' + it[9]) + ': ' + it[6] + '\n' +
          (it[11] ? it[7] + ', status ' + it[8] : 'still running when the run ended');
        if (it[10]) {
          text += '\nstarted at ' + stampText(it);
          if (it[11]) text += '\ncompleted at ' + stampText(end) + ', ' + clockText(it[5] - it[2]) + ' later';
        } else {
          text += '\ncompleted at ' + stampText(end) + ' (the trace has no start line for it)';
        }
        return text;
      }
      case 'prefs': return it[3] + (it[4] ? ' ' + it[4] : '') + (it[3] === 'set' ? ' = ' + it[5] : '') + '\n' + stampText(it);
      case 'timescale': return 'time scale ×' + it[3] + '\n' + stampText(it);
      case 'screens': return 'screen: ' + it[3] + ' visible (click for the list)\n' + it[4].split('\n').slice(0, 8).join('\n') + '\n' + stampText(it);
      case 'issues': return (it[3] ? 'error: ' : 'warning: ') + it[4] + '\n' + stampText(it);
    }
    return '';
  }

  // The items of a lane under x: the span that holds it, or the marks within a few pixels.
  function itemsAt(lane, x) {
    const v = toV(x), items = lane.items;
    if (lane.span) {
      const i = lowerBound(items, v, col + 3);
      return i < items.length && items[i][col] <= v ? [items[i]] : [];
    }
    const slack = 4 * (view.b - view.a) / plotWidth();
    const found = [];
    const from = lane.overlapping ? v - slack - longestSpan(lane) : v - slack;
    for (let i = lowerBound(items, from, col); i < items.length && items[i][col] <= v + slack; ++i)
      if (!lane.overlapping || items[i][col + 3] >= v - slack) found.push(items[i]);
    return found;
  }
  function laneAt(y) {
    const i = Math.floor((y - AXIS) / LANE);
    return i >= 0 && i < lanes.length ? lanes[i] : null;
  }

  canvas.addEventListener('mousemove', (e) => {
    const r = canvas.getBoundingClientRect(), x = e.clientX - r.left, y = e.clientY - r.top;
    if (drag) {
      const dv = (drag.x - x) / plotWidth() * (view.b - view.a);
      view = { a: drag.view.a + dv, b: drag.view.b + dv };
      draw();
      return;
    }
    const lane = laneAt(y);
    const found = lane && x >= LABEL ? itemsAt(lane, x) : [];
    if (!found.length) { tip.hidden = true; return; }
    const shownItems = found.slice(0, 6).map((it) => describe(lane, it));
    if (found.length > 6) shownItems.push('… ' + (found.length - 6) + ' more here; zoom in');
    tip.textContent = shownItems.join('\n\n');
    tip.hidden = false;
    tip.style.left = Math.min(e.pageX + 14, window.scrollX + document.documentElement.clientWidth - 580) + 'px';
    tip.style.top = (e.pageY + 14) + 'px';
  });
  canvas.addEventListener('mouseleave', () => { tip.hidden = true; drag = null; });
  canvas.addEventListener('mousedown', (e) => {
    const r = canvas.getBoundingClientRect();
    drag = { x: e.clientX - r.left, view: { a: view.a, b: view.b }, moved: false };
  });
  window.addEventListener('mouseup', (e) => {
    if (!drag) return;
    const r = canvas.getBoundingClientRect(), x = e.clientX - r.left;
    const clicked = Math.abs(x - drag.x) < 3;
    drag = null;
    if (!clicked) return;
    const lane = laneAt(e.clientY - r.top);
    if (lane && lane.key === 'screens') {
      const found = itemsAt(lane, x);
      if (found.length) detail.textContent = 'Screen at ' + stampText(found[0]) + '\n' + found[0][4];
    }
  });
  canvas.addEventListener('wheel', (e) => {
    e.preventDefault();
    const r = canvas.getBoundingClientRect(), x = e.clientX - r.left;
    const v = toV(Math.max(LABEL, x)), f = Math.exp(e.deltaY * 0.0015);
    const span = Math.max(1e-3, (view.b - view.a) * f);
    const t = (v - view.a) / (view.b - view.a);
    view = { a: v - t * span, b: v - t * span + span };
    draw();
  }, { passive: false });
  document.getElementById('reset').addEventListener('click', () => { view = wholeRun(); draw(); });
  for (const radio of document.querySelectorAll('input[name=clock]')) {
    radio.addEventListener('change', () => {
      col = radio.value === 'time' ? TIME : REAL;
      maxDelayCache = null;
      view = wholeRun();
      draw();
    });
  }
  window.addEventListener('resize', draw);

  legend();
  // What the first drawing of the whole run put in each lane, for tests and tools.
  const started = performance.now();
  const counts = draw();
  const drawMs = performance.now() - started;
  const r = canvas.getBoundingClientRect();
  const drawn = document.getElementById('drawn');
  drawn.textContent = JSON.stringify({
    canvas: { left: Math.round(r.left + window.scrollX), top: Math.round(r.top + window.scrollY), width: Math.round(r.width), label: LABEL },
    lanes: counts,
    drawMs: Math.round(drawMs * 10) / 10,
  });
  drawn.dataset.ready = '1';
})();
