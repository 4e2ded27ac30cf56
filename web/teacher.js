// The teacher's page: checks the lesson as it is typed with the game's own
// parser (the program is loaded but not run), and writes the lesson into a
// link that starts the game with it (page.js reads it back).
'use strict';

(function () {
  var input = document.getElementById('lesson');
  var status = document.getElementById('status');
  var problems = document.getElementById('problems');
  var share = document.getElementById('share');
  var linkField = document.getElementById('link');
  var ready = false;
  var timer = 0;

  // The lesson as the link holds it: comments and blank lines left out, a
  // space as "_", a line end as "~", what a link could lose as %XX of its
  // UTF-8.
  function compact(text) {
    var lines = text.split(/\r?\n/).map(function (line) {
      var hash = line.indexOf('#');
      return (hash >= 0 ? line.slice(0, hash) : line).trim();
    }).filter(function (line) { return line !== ''; });
    return Array.prototype.map.call(lines.join('\n'), function (c) {
      if (c === ' ') return '_';
      if (c === '\n') return '~';
      return /[A-Za-z0-9\-.:*\/=,]/.test(c) ? c : encodeURIComponent(c);
    }).join('');
  }

  function classLink(text) {
    return new URL('./?lesson=' + compact(text), location.href).href;
  }

  function jumpTo(line) {
    var lines = input.value.split('\n');
    var start = 0;
    for (var i = 0; i < line - 1 && i < lines.length; ++i) start += lines[i].length + 1;
    input.focus();
    input.setSelectionRange(start, start + (lines[line - 1] || '').length);
  }

  function show(found) {
    problems.textContent = '';
    var refused = false;
    found.forEach(function (problem) {
      var item = document.createElement('li');
      if (problem.warning) item.className = 'warning';
      else refused = true;
      if (problem.line > 0) {
        var jump = document.createElement('button');
        jump.type = 'button';
        jump.textContent = 'line ' + problem.line;
        jump.addEventListener('click', function () { jumpTo(problem.line); });
        item.appendChild(jump);
        item.appendChild(document.createTextNode(': '));
      }
      item.appendChild(document.createTextNode((problem.warning ? 'warning: ' : '') + problem.text));
      problems.appendChild(item);
    });
    if (input.value.trim() === '') {
      status.textContent = 'Type or paste a lesson.';
      share.hidden = true;
      return;
    }
    status.textContent = refused ? 'The game would refuse this lesson: ' +
      (found.length === 1 ? 'one problem.' : found.length + ' problems.') :
      'The game takes this lesson' + (found.length ? ', with a warning.' : '.');
    share.hidden = refused;
    if (refused) return;
    var link = classLink(input.value);
    linkField.value = link;
    document.getElementById('try').href = link;
    document.getElementById('save').href = URL.createObjectURL(new Blob([input.value], { type: 'text/plain' }));
  }

  function check() {
    if (!ready) return;
    if (input.value.trim() === '') return show([]);
    var answer = Module.ccall('zottel_lesson_problems', 'string', ['string'], [input.value]);
    show(answer.split('\n').filter(function (line) { return line !== ''; }).map(function (line) {
      var parts = line.split('\t');
      return { line: Number(parts[0]), warning: parts[1] === 'warning', text: parts.slice(2).join('\t') };
    }));
  }

  input.addEventListener('input', function () {
    clearTimeout(timer);
    timer = setTimeout(check, 150);
  });

  document.getElementById('copy').addEventListener('click', function () {
    linkField.select();
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(linkField.value).then(function () {
        status.textContent = 'The link is copied.';
      }, function () { document.execCommand('copy'); });
    } else {
      document.execCommand('copy');
    }
  });

  Array.prototype.forEach.call(document.querySelectorAll('[data-example]'), function (button) {
    button.addEventListener('click', function () {
      fetch(button.getAttribute('data-example')).then(function (response) {
        return response.ok ? response.text() : Promise.reject(new Error(String(response.status)));
      }).then(function (text) {
        input.value = text;
        check();
      }, function () { status.textContent = 'The example could not be loaded.'; });
    });
  });

  // The program, loaded for its checks only: it does not start.
  window.Module = {
    noInitialRun: true,
    print: function () {},
    printErr: function (text) { console.warn(text); },
    onRuntimeInitialized: function () {
      ready = true;
      status.textContent = 'Type or paste a lesson.';
      check();
    },
  };
  var script = document.createElement('script');
  script.src = 'zottel.js';
  script.onerror = function () { status.textContent = 'The checks could not be loaded: please reload the page.'; };
  document.body.appendChild(script);
})();
