#include "report_script.h"

namespace tandrel {

// Rows come in list order, each followed by its descendants (deeper rows),
// so one pass decides what shows, as the window's lists do: a row that fails
// the filter hides its subtree, a folded row its descendants.
const char kReportScript[] = R"js((function () {
  'use strict';
  var rows = Array.prototype.slice.call(document.querySelectorAll('#rows tr.row'));
  var filter = 'all';
  function passes(row) {
    if (filter === 'differences') return row.dataset.diff === '1';
    if (filter === 'matches') return row.dataset.same === '1';
    return true;
  }
  function update() {
    var hideBelow = Infinity;
    rows.forEach(function (row) {
      var depth = Number(row.dataset.depth);
      if (depth > hideBelow) { row.hidden = true; return; }
      hideBelow = Infinity;
      row.hidden = !passes(row);
      if (row.hidden || row.classList.contains('folded')) hideBelow = depth;
    });
  }
  rows.forEach(function (row) {
    row.querySelectorAll('button.fold').forEach(function (button) {
      button.hidden = false;
      button.addEventListener('click', function () {
        var folded = row.classList.toggle('folded');
        row.querySelectorAll('button.fold').forEach(function (b) {
          b.innerHTML = folded ? '&#9654;' : '&#9660;';
          b.setAttribute('aria-expanded', String(!folded));
        });
        update();
      });
    });
  });
  document.querySelectorAll('details.changes').forEach(function (d) { d.open = false; });
  var filters = document.getElementById('filters');
  filters.hidden = false;
  filters.addEventListener('change', function (event) {
    filter = event.target.value;
    update();
  });
})();
)js";

}  // namespace tandrel
