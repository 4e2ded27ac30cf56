// The language of the game's pages: ?lang=fr, else the first of the
// browser's languages that the page has lines for, else German. Sets
// <html lang> and returns the code.
'use strict';

window.zottelLanguage = function (known) {
  var asked = new URLSearchParams(location.search).get('lang');
  var wanted = asked !== null ? [asked] : (navigator.languages || [navigator.language || '']);
  var chosen = 'de';
  for (var i = 0; i < wanted.length; i++) {
    var code = String(wanted[i] || '').toLowerCase().split(/[-_.@]/)[0];
    if (Object.prototype.hasOwnProperty.call(known, code)) {
      chosen = code;
      break;
    }
  }
  document.documentElement.lang = chosen;
  return chosen;
};
