// Checks a tandrel-diff HTML report from inside the browser, after the
// report's own script ran. The test appends this file to a copy of the
// report, preceded by `expected` (the --json output) and `expectedDifferences`
// (the --json --filter differences output), and reads the verdict that this
// writes into <pre id="check-result">: "ok", or one problem per line.
(function () {
  'use strict';
  var problems = [];
  var rows = Array.prototype.slice.call(document.querySelectorAll('#rows tr.row'));

  function shown(row) { return getComputedStyle(row).display !== 'none'; }
  function label(cell) {
    var name = cell.querySelector('.nm');
    if (!name) return null;
    return name.textContent.replace(/\/$/, '');  // groups end in "/"
  }
  function describe(row) {
    return [row.dataset.status, label(row.children[1]), label(row.children[3])].join(' | ');
  }
  function describeJson(want) {
    // A group's trailing "/" is only shown in the report, never part of a name.
    return [want.status, want.left, want.right].join(' | ');
  }
  function compareRows(got, want, what) {
    if (got.length !== want.length)
      problems.push(what + ': ' + got.length + ' rows shown, ' + want.length + ' in the JSON');
    for (var k = 0; k < Math.min(got.length, want.length); ++k)
      if (describe(got[k]) !== describeJson(want[k]))
        problems.push(what + ' row ' + k + ': "' + describe(got[k]) + '", JSON "' + describeJson(want[k]) + '"');
  }

  // Every row of the JSON output, in order, with its status and labels.
  compareRows(rows, expected.rows, 'all rows');
  if (!/^\d+ rows, \d+ not the same$/.test(document.getElementById('summary').textContent))
    problems.push('summary line: ' + document.getElementById('summary').textContent);

  // Folding the first group hides its descendants, and only them.
  var group = rows.findIndex(function (row) {
    var button = row.querySelector('button.fold');
    return button && !button.hidden && row.children[1].querySelector('.nm').textContent.endsWith('/');
  });
  if (group < 0) {
    problems.push('no group with a fold button');
  } else {
    var depth = Number(rows[group].dataset.depth), end = group + 1;
    while (end < rows.length && Number(rows[end].dataset.depth) > depth) ++end;
    if (end === group + 1) problems.push('the first group has no children');
    rows[group].querySelector('button.fold').click();
    rows.forEach(function (row, k) {
      var inside = k > group && k < end;
      if (shown(row) === inside) problems.push('folded: row ' + k + (inside ? ' still shown' : ' hidden'));
    });
    rows[group].querySelector('button.fold').click();
    if (!rows.every(shown)) problems.push('unfolding did not show every row again');
  }

  // "Only differences" shows what --filter differences prints.
  var filters = document.getElementById('filters');
  if (filters.hidden) problems.push('the filters stay hidden with the script on');
  document.querySelector('#filters input[value="differences"]').click();
  compareRows(rows.filter(shown), expectedDifferences.rows, 'only differences');
  document.querySelector('#filters input[value="all"]').click();
  if (!rows.every(shown)) problems.push('"All rows" did not show every row again');

  // Every picture decodes: the composites and each side's thumbnails.
  var sources = Array.prototype.map.call(document.images, function (img) { return img.src; });
  document.querySelectorAll('i.th').forEach(function (thumb) {
    var match = /url\("?(data:[^")]*)"?\)/.exec(getComputedStyle(thumb).backgroundImage);
    if (!match) problems.push('a thumbnail without an image');
    else if (sources.indexOf(match[1]) < 0) sources.push(match[1]);
  });
  if (sources.length === 0) problems.push('no images');
  Promise.all(sources.map(function (source, k) {
    var img = new Image();
    img.src = source;
    return img.decode().then(function () {
      if (!(img.naturalWidth > 0)) problems.push('image ' + k + ' has no width');
    }, function () { problems.push('image ' + k + ' does not decode'); });
  })).then(function () {
    var result = document.createElement('pre');
    result.id = 'check-result';
    result.textContent = (problems.length ? problems.join('\n') : 'ok') + '\nimages: ' + sources.length;
    document.body.appendChild(result);
  });
})();
