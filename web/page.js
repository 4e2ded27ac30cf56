// The page around the program: starts it with the options of the address,
// lays out picture and digit pad, and says in one line what went wrong when
// it cannot run. Nothing leaves the browser: no request goes anywhere but to
// the game's own files.
'use strict';

(function () {
  var app = document.getElementById('app');
  var canvas = document.getElementById('canvas');
  var message = document.getElementById('message');
  var started = false;
  var ended = false;

  // ---- The page's own lines in the languages the game speaks; the game's
  // texts come with its data (po/). {what} and {code} are filled in.
  var TEXTS = {
    de: {
      noWasm: 'Dieser Browser kann Zottel nicht spielen: ihm fehlt WebAssembly. Ein aktueller Browser (Firefox, Chrome, Safari, Edge) kann es.',
      slow: 'Zottel lädt sehr lange. Ist die Verbindung unterbrochen? Bitte die Seite neu laden.',
      notLoaded: 'Zottel konnte nicht geladen werden{what}. Bitte die Seite neu laden.',
      missing: ' ({what} fehlt)',
      stopped: 'Zottel ist unerwartet stehen geblieben. Bitte die Seite neu laden.',
      cannotRun: 'Zottel kann in diesem Browser nicht laufen: das Programm ließ sich nicht starten. Bitte die Seite neu laden; hilft das nicht, einen aktuellen Browser nehmen.',
      noPicture: 'Zottel kann in diesem Browser kein Bild zeigen: die Seite darf nicht zeichnen (WebGL und Canvas sind gesperrt). Bitte das Zeichnen für diese Seite erlauben oder einen anderen Browser nehmen.',
      ended: 'Zottel ist zu Ende. Zum Weiterspielen die Seite neu laden.',
      cannotStart: 'Zottel kann so nicht starten.',
      errorCode: 'Zottel ist mit Fehler {code} beendet.',
      download: 'Aufnahme herunterladen',
      lessonDamaged: 'Die Lektion in der Adresse ist beschädigt: bitte den Link noch einmal kopieren.',
      lessonMissing: 'Die Lektion {what} konnte nicht geladen werden. Stimmt der Name?',
      results: 'Ergebnis', resultsPage: 'Ergebnis als Seite herunterladen', resultsTable: 'Tabelle (CSV) herunterladen',
      forTeachers: 'Für Lehrkräfte: eine Lektion schreiben', resultsFile: 'zottel-ergebnis',
      enter: 'weiter', fullscreen: 'Vollbild', padToggle: 'Ziffern zeigen oder verbergen', pad: 'Ziffern',
      space: 'leer', spaceKey: 'Leertaste: die Stelle bleibt leer',
      loading: 'Zottel lädt …', refused: 'Zottel kann so nicht starten: „{what}“ in der Adresse passt nicht.',
      turnHint: 'Tipp: Quer gehalten wird das Bild größer.'
    },
    en: {
      noWasm: 'This browser cannot play Zottel: it lacks WebAssembly. A current browser (Firefox, Chrome, Safari, Edge) can.',
      slow: 'Zottel is taking very long to load. Is the connection down? Please reload the page.',
      notLoaded: 'Zottel could not be loaded{what}. Please reload the page.',
      missing: ' ({what} is missing)',
      stopped: 'Zottel stopped unexpectedly. Please reload the page.',
      cannotRun: 'Zottel cannot run in this browser: its program would not start. Please reload the page; if that does not help, use a current browser.',
      noPicture: 'Zottel cannot show its picture in this browser: the page may not draw (WebGL and canvas are blocked). Please allow drawing for this page or use another browser.',
      ended: 'Zottel has ended. Reload the page to play again.',
      cannotStart: 'Zottel cannot start like this.',
      errorCode: 'Zottel ended with error {code}.',
      download: 'Download the recording',
      lessonDamaged: 'The lesson in the address is damaged: please copy the link again.',
      lessonMissing: 'The lesson {what} could not be loaded. Is its name right?',
      results: 'Results', resultsPage: 'Download the results as a page', resultsTable: 'Download the table (CSV)',
      forTeachers: 'For teachers: write a lesson', resultsFile: 'zottel-results',
      enter: 'next', fullscreen: 'Full screen', padToggle: 'Show or hide the digits', pad: 'Digits',
      space: 'blank', spaceKey: 'Space: the place stays empty',
      loading: 'Zottel is loading …', refused: 'Zottel cannot start like this: “{what}” in the address is not right.',
      turnHint: 'Tip: held sideways, the picture gets bigger.'
    },
    fr: {
      noWasm: 'Ce navigateur ne peut pas lancer Zottel : il lui manque WebAssembly. Un navigateur récent (Firefox, Chrome, Safari, Edge) le peut.',
      slow: 'Zottel met très longtemps à se charger. La connexion est-elle coupée ? Merci de recharger la page.',
      notLoaded: 'Zottel n’a pas pu être chargé{what}. Merci de recharger la page.',
      missing: ' ({what} manque)',
      stopped: 'Zottel s’est arrêté de façon inattendue. Merci de recharger la page.',
      cannotRun: 'Zottel ne peut pas fonctionner dans ce navigateur : son programme n’a pas pu démarrer. Merci de recharger la page ; si cela ne suffit pas, utilisez un navigateur récent.',
      noPicture: 'Zottel ne peut pas afficher son image dans ce navigateur : la page n’a pas le droit de dessiner (WebGL et canvas sont bloqués). Merci d’autoriser le dessin pour cette page ou d’utiliser un autre navigateur.',
      ended: 'Zottel est terminé. Rechargez la page pour rejouer.',
      cannotStart: 'Zottel ne peut pas démarrer ainsi.',
      errorCode: 'Zottel s’est terminé avec l’erreur {code}.',
      download: 'Télécharger l’enregistrement',
      lessonDamaged: 'La leçon dans l’adresse est abîmée : merci de copier le lien à nouveau.',
      lessonMissing: 'La leçon {what} n’a pas pu être chargée. Le nom est-il juste ?',
      results: 'Résultats', resultsPage: 'Télécharger les résultats en page web', resultsTable: 'Télécharger le tableau (CSV)',
      forTeachers: 'Pour les enseignants : écrire une leçon', resultsFile: 'zottel-resultats',
      enter: 'suite', fullscreen: 'Plein écran', padToggle: 'Afficher ou masquer les chiffres', pad: 'Chiffres',
      space: 'vide', spaceKey: 'Espace : la place reste vide',
      loading: 'Chargement de Zottel …', refused: 'Zottel ne peut pas démarrer ainsi : « {what} » dans l’adresse ne convient pas.',
      turnHint: 'Astuce : tenu à l’horizontale, l’image est plus grande.'
    },
    es: {
      noWasm: 'Este navegador no puede jugar a Zottel: le falta WebAssembly. Un navegador actual (Firefox, Chrome, Safari, Edge) sí puede.',
      slow: 'Zottel tarda mucho en cargar. ¿Se ha cortado la conexión? Vuelve a cargar la página.',
      notLoaded: 'No se pudo cargar Zottel{what}. Vuelve a cargar la página.',
      missing: ' (falta {what})',
      stopped: 'Zottel se ha detenido de forma inesperada. Vuelve a cargar la página.',
      cannotRun: 'Zottel no puede funcionar en este navegador: su programa no pudo arrancar. Vuelve a cargar la página; si no sirve, usa un navegador actual.',
      noPicture: 'Zottel no puede mostrar su imagen en este navegador: la página no puede dibujar (WebGL y canvas están bloqueados). Permite dibujar a esta página o usa otro navegador.',
      ended: 'Zottel ha terminado. Vuelve a cargar la página para jugar otra vez.',
      cannotStart: 'Zottel no puede empezar así.',
      errorCode: 'Zottel terminó con el error {code}.',
      download: 'Descargar la grabación',
      lessonDamaged: 'La lección de la dirección está dañada: vuelve a copiar el enlace.',
      lessonMissing: 'No se pudo cargar la lección {what}. ¿Es correcto el nombre?',
      results: 'Resultados', resultsPage: 'Descargar los resultados como página', resultsTable: 'Descargar la tabla (CSV)',
      forTeachers: 'Para docentes: escribir una lección', resultsFile: 'zottel-resultados',
      enter: 'seguir', fullscreen: 'Pantalla completa', padToggle: 'Mostrar u ocultar las cifras', pad: 'Cifras',
      space: 'vacío', spaceKey: 'Espacio: la casilla queda vacía',
      loading: 'Cargando Zottel …', refused: 'Zottel no puede empezar así: «{what}» en la dirección no es correcto.',
      turnHint: 'Consejo: en horizontal, la imagen se ve más grande.'
    },
    it: {
      noWasm: 'Questo browser non può giocare a Zottel: gli manca WebAssembly. Un browser aggiornato (Firefox, Chrome, Safari, Edge) può farlo.',
      slow: 'Zottel impiega molto a caricarsi. La connessione è interrotta? Ricarica la pagina.',
      notLoaded: 'Non è stato possibile caricare Zottel{what}. Ricarica la pagina.',
      missing: ' (manca {what})',
      stopped: 'Zottel si è fermato all’improvviso. Ricarica la pagina.',
      cannotRun: 'Zottel non può funzionare in questo browser: il suo programma non è partito. Ricarica la pagina; se non basta, usa un browser aggiornato.',
      noPicture: 'Zottel non può mostrare la sua immagine in questo browser: la pagina non può disegnare (WebGL e canvas sono bloccati). Consenti a questa pagina di disegnare o usa un altro browser.',
      ended: 'Zottel è finito. Ricarica la pagina per giocare ancora.',
      cannotStart: 'Zottel non può partire così.',
      errorCode: 'Zottel è terminato con l’errore {code}.',
      download: 'Scarica la registrazione',
      lessonDamaged: 'La lezione nell’indirizzo è danneggiata: copia di nuovo il link.',
      lessonMissing: 'Non è stato possibile caricare la lezione {what}. Il nome è giusto?',
      results: 'Risultati', resultsPage: 'Scarica i risultati come pagina', resultsTable: 'Scarica la tabella (CSV)',
      forTeachers: 'Per gli insegnanti: scrivere una lezione', resultsFile: 'zottel-risultati',
      enter: 'avanti', fullscreen: 'Schermo intero', padToggle: 'Mostra o nascondi le cifre', pad: 'Cifre',
      space: 'vuoto', spaceKey: 'Spazio: la casella resta vuota',
      loading: 'Caricamento di Zottel …', refused: 'Zottel non può partire così: «{what}» nell’indirizzo non va bene.',
      turnHint: 'Suggerimento: in orizzontale l’immagine è più grande.'
    },
    nl: {
      noWasm: 'Deze browser kan Zottel niet spelen: WebAssembly ontbreekt. Een recente browser (Firefox, Chrome, Safari, Edge) kan het wel.',
      slow: 'Zottel laadt erg lang. Is de verbinding verbroken? Laad de pagina opnieuw.',
      notLoaded: 'Zottel kon niet worden geladen{what}. Laad de pagina opnieuw.',
      missing: ' ({what} ontbreekt)',
      stopped: 'Zottel is onverwacht gestopt. Laad de pagina opnieuw.',
      cannotRun: 'Zottel kan niet werken in deze browser: het programma wilde niet starten. Laad de pagina opnieuw; helpt dat niet, gebruik dan een recente browser.',
      noPicture: 'Zottel kan in deze browser geen beeld tonen: de pagina mag niet tekenen (WebGL en canvas zijn geblokkeerd). Sta tekenen voor deze pagina toe of gebruik een andere browser.',
      ended: 'Zottel is afgelopen. Laad de pagina opnieuw om verder te spelen.',
      cannotStart: 'Zottel kan zo niet starten.',
      errorCode: 'Zottel is gestopt met fout {code}.',
      download: 'Opname downloaden',
      lessonDamaged: 'De les in het adres is beschadigd: kopieer de link nog een keer.',
      lessonMissing: 'De les {what} kon niet worden geladen. Klopt de naam?',
      results: 'Resultaten', resultsPage: 'Resultaten downloaden als pagina', resultsTable: 'Tabel (CSV) downloaden',
      forTeachers: 'Voor leerkrachten: een les schrijven', resultsFile: 'zottel-resultaten',
      enter: 'verder', fullscreen: 'Volledig scherm', padToggle: 'Cijfers tonen of verbergen', pad: 'Cijfers',
      space: 'leeg', spaceKey: 'Spatie: de plek blijft leeg',
      loading: 'Zottel wordt geladen …', refused: 'Zottel kan zo niet starten: „{what}” in het adres klopt niet.',
      turnHint: 'Tip: dwars gehouden wordt het beeld groter.'
    },
    pl: {
      noWasm: 'Ta przeglądarka nie uruchomi Zottela: brakuje jej WebAssembly. Aktualna przeglądarka (Firefox, Chrome, Safari, Edge) to potrafi.',
      slow: 'Zottel ładuje się bardzo długo. Czy połączenie zostało przerwane? Odśwież stronę.',
      notLoaded: 'Nie udało się załadować Zottela{what}. Odśwież stronę.',
      missing: ' (brak {what})',
      stopped: 'Zottel nieoczekiwanie się zatrzymał. Odśwież stronę.',
      cannotRun: 'Zottel nie może działać w tej przeglądarce: jego program nie wystartował. Odśwież stronę; jeśli to nie pomoże, użyj aktualnej przeglądarki.',
      noPicture: 'Zottel nie może pokazać obrazu w tej przeglądarce: strona nie może rysować (WebGL i canvas są zablokowane). Zezwól tej stronie na rysowanie lub użyj innej przeglądarki.',
      ended: 'Zottel się skończył. Odśwież stronę, aby grać dalej.',
      cannotStart: 'Zottel nie może tak wystartować.',
      errorCode: 'Zottel zakończył się błędem {code}.',
      download: 'Pobierz nagranie',
      lessonDamaged: 'Lekcja w adresie jest uszkodzona: skopiuj link jeszcze raz.',
      lessonMissing: 'Nie udało się załadować lekcji {what}. Czy nazwa jest poprawna?',
      results: 'Wyniki', resultsPage: 'Pobierz wyniki jako stronę', resultsTable: 'Pobierz tabelę (CSV)',
      forTeachers: 'Dla nauczycieli: napisz lekcję', resultsFile: 'zottel-wyniki',
      enter: 'dalej', fullscreen: 'Pełny ekran', padToggle: 'Pokaż lub ukryj cyfry', pad: 'Cyfry',
      space: 'puste', spaceKey: 'Spacja: miejsce zostaje puste',
      loading: 'Ładowanie Zottela …', refused: 'Zottel nie może tak wystartować: „{what}” w adresie jest niepoprawne.',
      turnHint: 'Wskazówka: w poziomie obraz jest większy.'
    },
    tr: {
      noWasm: 'Bu tarayıcı Zottel’i oynatamıyor: WebAssembly desteği yok. Güncel bir tarayıcı (Firefox, Chrome, Safari, Edge) oynatabilir.',
      slow: 'Zottel çok uzun süredir yükleniyor. Bağlantı kesildi mi? Lütfen sayfayı yeniden yükleyin.',
      notLoaded: 'Zottel yüklenemedi{what}. Lütfen sayfayı yeniden yükleyin.',
      missing: ' ({what} eksik)',
      stopped: 'Zottel beklenmedik şekilde durdu. Lütfen sayfayı yeniden yükleyin.',
      cannotRun: 'Zottel bu tarayıcıda çalışamıyor: programı başlatılamadı. Lütfen sayfayı yeniden yükleyin; işe yaramazsa güncel bir tarayıcı kullanın.',
      noPicture: 'Zottel bu tarayıcıda görüntü gösteremiyor: sayfanın çizim yapmasına izin verilmiyor (WebGL ve canvas engelli). Lütfen bu sayfaya çizim izni verin veya başka bir tarayıcı kullanın.',
      ended: 'Zottel bitti. Yeniden oynamak için sayfayı yeniden yükleyin.',
      cannotStart: 'Zottel böyle başlayamıyor.',
      errorCode: 'Zottel {code} hatasıyla kapandı.',
      download: 'Kaydı indir',
      lessonDamaged: 'Adresteki ders bozuk: lütfen bağlantıyı yeniden kopyalayın.',
      lessonMissing: '{what} dersi yüklenemedi. Adı doğru mu?',
      results: 'Sonuçlar', resultsPage: 'Sonuçları sayfa olarak indir', resultsTable: 'Tabloyu indir (CSV)',
      forTeachers: 'Öğretmenler için: bir ders yazın', resultsFile: 'zottel-sonuclar',
      enter: 'devam', fullscreen: 'Tam ekran', padToggle: 'Rakamları göster veya gizle', pad: 'Rakamlar',
      space: 'boş', spaceKey: 'Boşluk: yer boş kalır',
      loading: 'Zottel yükleniyor …', refused: 'Zottel böyle başlayamıyor: adresteki “{what}” doğru değil.',
      turnHint: 'İpucu: yan tutulunca resim büyür.'
    },
    pt: {
      noWasm: 'Este navegador não consegue rodar o Zottel: falta o WebAssembly. Um navegador atual (Firefox, Chrome, Safari, Edge) consegue.',
      slow: 'Zottel está demorando muito para carregar. A conexão caiu? Recarregue a página.',
      notLoaded: 'Não foi possível carregar Zottel{what}. Recarregue a página.',
      missing: ' (falta {what})',
      stopped: 'Zottel parou inesperadamente. Recarregue a página.',
      cannotRun: 'Zottel não pode funcionar neste navegador: o programa não conseguiu iniciar. Recarregue a página; se não resolver, use um navegador atual.',
      noPicture: 'Zottel não consegue mostrar a imagem neste navegador: a página não pode desenhar (WebGL e canvas estão bloqueados). Permita que esta página desenhe ou use outro navegador.',
      ended: 'Zottel terminou. Recarregue a página para jogar de novo.',
      cannotStart: 'Zottel não pode começar assim.',
      errorCode: 'Zottel terminou com o erro {code}.',
      download: 'Baixar a gravação',
      lessonDamaged: 'A lição no endereço está danificada: copie o link de novo.',
      lessonMissing: 'Não foi possível carregar a lição {what}. O nome está certo?',
      results: 'Resultados', resultsPage: 'Baixar os resultados como página', resultsTable: 'Baixar a tabela (CSV)',
      forTeachers: 'Para professores: escrever uma lição', resultsFile: 'zottel-resultados',
      enter: 'seguir', fullscreen: 'Tela cheia', padToggle: 'Mostrar ou esconder os algarismos', pad: 'Algarismos',
      space: 'vazio', spaceKey: 'Espaço: a casa fica vazia',
      loading: 'Carregando Zottel …', refused: 'Zottel não pode começar assim: “{what}” no endereço não está certo.',
      turnHint: 'Dica: na horizontal, a imagem fica maior.'
    }
  };

  // language.js chooses; the game is told the same with --lang.
  var language = window.zottelLanguage ? window.zottelLanguage(TEXTS) : 'de';

  // A line missing in a language comes in English (tests/web/texts.test.js
  // sees that none is missing).
  function text(key, what, code) {
    return (TEXTS[language][key] || TEXTS.en[key]).replace('{what}', what || '').replace('{code}', code);
  }

  function label(id, key) {
    var element = document.getElementById(id);
    element.title = text(key);
    element.setAttribute('aria-label', text(key));
  }
  document.querySelector('#pad [data-key="13"]').textContent = text('enter');
  document.querySelector('#pad [data-key="32"]').textContent = text('space');
  document.querySelector('#pad [data-key="32"]').setAttribute('aria-label', text('spaceKey'));
  label('fullscreen', 'fullscreen');
  label('pad-toggle', 'padToggle');
  document.getElementById('pad').setAttribute('aria-label', text('pad'));

  // Something moves from the first moment on (index.html), until the
  // program shows its first frame or the page has something to say.
  var loading = document.getElementById('loading');
  document.getElementById('loading-line').textContent = text('loading');

  function say(line) {
    message.textContent = line;
    message.hidden = false;
    loading.hidden = true;
    document.getElementById('turn-hint').hidden = true;
    window.zottelPage = true;
  }

  // The program's complaint at the start, in the page's words: the setting
  // of the address it refused, if it names one; its own line (English, as
  // on the desktop) below, for whoever fixes the link.
  // An option given twice is the program's with its last value; the one it
  // refused is the value its line quotes.
  function sayRefusal(complaint) {
    var option = /^--([a-z-]+)/.exec(complaint);
    var values = option ? new URLSearchParams(location.search).getAll(option[1]) : [];
    var quoted = values.filter(function (v) { return v && complaint.indexOf('"' + v.slice(0, 40)) >= 0; });
    var value = quoted.length ? quoted.pop() : values.length ? values.pop() : null;
    if (value && value.length > 40) value = value.slice(0, 40) + '…';
    say(value === null ? text('cannotStart') : text('refused', option[1] + (value ? '=' + value : '')));
    sayBelow(complaint, 'en');
  }

  // Small print under the line, in its own language (lang) where known.
  function sayBelow(line, lang) {
    var detail = document.createElement('small');
    if (lang) detail.lang = lang;
    detail.textContent = line;
    message.appendChild(document.createElement('br'));
    message.appendChild(detail);
  }

  // What escaped the program, in one short line (no stack), for whoever
  // looks into a failed start: "TypeError: null has no properties".
  function thrownLine(thrown) {
    var line = thrown instanceof Error || (thrown && thrown.message !== undefined) ?
      (thrown.name ? thrown.name + ': ' : '') + thrown.message : String(thrown);
    line = line.split('\n')[0];
    return line.length > 160 ? line.slice(0, 160) + '…' : line;
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    say(text('noWasm'));
    return;
  }

  // ?seed=3&no-mouse becomes "--seed 3 --no-mouse": the program's own
  // command line, checked by the program. Only the options that mean
  // something in a page are passed on (the page itself looks after the
  // lesson and the results); the rest (a shared link's fbclid or
  // utm_source, ?help, ?fullscreen, the desktop's files) is named in the
  // console and left out, so that the game still starts.
  // A switch may come as ?no-mouse=1 (or true, yes, on) as well, and is
  // left out as ?no-mouse=0 (or false, no, off).
  var SWITCH_OFF = /^(0|false|no|off)$/i;
  function switchOn(name) {
    return new URLSearchParams(location.search).getAll(name).some(function (v) { return !SWITCH_OFF.test(v); });
  }
  var PAGE_OPTIONS = ['seed', 'no-mouse', 'square-pixels', 'lang', 'record', 'heap',
                      'no-music-driver', 'tasks'];
  var SWITCHES = ['no-mouse', 'square-pixels', 'no-music-driver'];
  function argumentsFromAddress(search) {
    var args = [];
    var ignored = [];
    new URLSearchParams(search).forEach(function (value, name) {
      if (name === 'lesson') return;
      if (PAGE_OPTIONS.indexOf(name) < 0) {
        ignored.push(name);
        return;
      }
      var isSwitch = SWITCHES.indexOf(name) >= 0;
      if (isSwitch && SWITCH_OFF.test(value)) {
        ignored.push(name + '=' + value);
        return;
      }
      if (isSwitch && /^(1|true|yes|on)$/i.test(value)) value = '';
      args.push('--' + name);
      if (value !== '') args.push(value);
    });
    if (ignored.length) console.info('Zottel: not for the game, left out: ' + ignored.join(', '));
    return args;
  }

  // ---- The lesson: ?lesson=FILE.txt for a file beside the page, or the
  // lesson written into the link as teacher.html makes it (docs/web.md):
  // "_" a space, "~" a line end, anything else as percent-encoded UTF-8.
  function lessonFromAddress(search) {
    var raw = null;
    search.replace(/^\?/, '').split('&').forEach(function (part) {
      if (raw === null && part.indexOf('lesson=') === 0) raw = part.slice(7);
    });
    if (raw === null || raw === '') return null;
    if (/^[A-Za-z0-9][A-Za-z0-9_.-]*\.txt$/.test(raw)) return { file: raw };
    try {
      return { name: 'lesson.txt', text: decodeURIComponent(raw.replace(/_/g, ' ').replace(/~/g, '\n')) + '\n' };
    } catch (e) {
      return { error: text('lessonDamaged') };
    }
  }

  // Each run writes its results here; the page shows and offers them at the end.
  var resultsPage = '/results/zottel.html', resultsTable = '/results/zottel.csv';

  // ---- Measurements the page keeps for its tests and the measuring script.
  var timing = { firstFrameMs: 0, firstPictureMs: 0, frames: 0, frameTimes: [], frameYields: [], lastInputMs: 0 };
  window.zottelTiming = timing;

  // ---- Layout: the pad beside the picture (landscape) or below it
  // (portrait); after every change SDL must measure the canvas again.
  var touch = (window.matchMedia && matchMedia('(pointer: coarse)').matches) ||
              (navigator.maxTouchPoints || 0) > 0;
  var padShown = touch;
  var remeasuring = false;
  var stage = document.getElementById('stage');

  // The canvas box in whole device pixels, on device pixels: a box of
  // 1045.85 device pixels for a drawing buffer of 1045 (a side panel of
  // fractional width) is scaled once more by the browser and soft. SDL
  // makes its buffer from the box's CSS size, cut to whole CSS pixels, times
  // the device's ratio: so the box is whole in both.
  function wholeLength(css, ratio) {
    for (var length = Math.floor(css); length > 0 && length > css - 64; length--)
      if (length * ratio % 1 === 0) return length;
    return Math.max(1, Math.floor(css));
  }

  // SDL's resize listener sets the canvas's size even when it is the same,
  // which clears what the canvas shows, and then sends the program nothing
  // to draw again: a resize that changes nothing does not reach it (the
  // picture without WebGL stayed black in WebKit after the pad was hidden).
  function fitCanvas(event) {
    var ratio = window.devicePixelRatio || 1;
    var room = stage.getBoundingClientRect();
    var width = wholeLength(room.width, ratio), height = wholeLength(room.height, ratio);
    if (event && canvas.width === width * ratio && canvas.height === height * ratio &&
        canvas.style.width === width + 'px' && canvas.style.height === height + 'px')
      event.stopImmediatePropagation();
    var left = Math.floor((room.left + (room.width - width) / 2) * ratio) / ratio - room.left;
    var top = Math.floor((room.top + (room.height - height) / 2) * ratio) / ratio - room.top;
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    canvas.style.left = Math.max(0, left) + 'px';
    canvas.style.top = Math.max(0, top) + 'px';
    showTurnHint(room);
  }

  // A phone held upright shows the picture smaller than it would lying:
  // a hint says so, in the black under the picture, and nothing more.
  var turnHint = document.getElementById('turn-hint');
  turnHint.textContent = text('turnHint');
  function showTurnHint(room) {
    var aspect = switchOn('square-pixels') ? 320 / 200 : 320 / 240;
    var upright = Math.min(room.width, room.height * aspect);
    var besidePad = (padShown ? document.getElementById('pad').offsetWidth : 104) + 16;
    var lying = Math.min(innerHeight - besidePad, innerWidth * aspect);
    var below = (room.height - upright / aspect) / 2;
    turnHint.hidden = !(message.hidden && touch && innerHeight > innerWidth && lying >= 1.25 * upright && below >= 48);
  }
  fitCanvas();
  // Before SDL's own listener, which reads the box.
  window.addEventListener('resize', fitCanvas, { capture: true });

  function remeasure() {
    if (remeasuring) return;
    remeasuring = true;
    window.dispatchEvent(new Event('resize'));
    remeasuring = false;
  }
  // The stage changes without the window too (the pad, full screen).
  if (window.ResizeObserver) new ResizeObserver(remeasure).observe(stage);

  function showPad(shown) {
    padShown = shown;
    app.classList.toggle('pad-hidden', !shown);
    remeasure();
  }
  showPad(padShown);

  document.getElementById('pad-toggle').addEventListener('click', function () {
    showPad(!padShown);
  });

  // ---- Fullscreen of the whole page, pad included.
  var root = document.documentElement;
  var fullscreenButton = document.getElementById('fullscreen');
  var request = root.requestFullscreen || root.webkitRequestFullscreen;
  if (!request) fullscreenButton.classList.add('unsupported');
  fullscreenButton.addEventListener('click', function () {
    var current = document.fullscreenElement || document.webkitFullscreenElement;
    if (current) {
      (document.exitFullscreen || document.webkitExitFullscreen).call(document);
    } else if (request) {
      var result = request.call(root);
      if (result && result.catch) result.catch(function () {});
    }
  });

  // ---- Input: the pad types as a keyboard would; any input wakes a
  // program that rests until its next tick.
  function wake() {
    timing.lastInputMs = performance.now();
    if (window.Module && Module.wake) Module.wake();
  }

  Array.prototype.forEach.call(document.querySelectorAll('#pad button'), function (button) {
    var key = Number(button.getAttribute('data-key'));
    button.addEventListener('pointerdown', function (event) {
      event.preventDefault();
      button.classList.add('down');
      if (started && !ended && Module._zottel_web_key) Module._zottel_web_key(key);
      wake();
    });
    ['pointerup', 'pointercancel', 'pointerleave'].forEach(function (type) {
      button.addEventListener(type, function () { button.classList.remove('down'); });
    });
  });

  ['pointerdown', 'pointermove', 'pointerup', 'touchstart', 'touchmove', 'touchend',
   'mousedown', 'mousemove', 'mouseup', 'keydown', 'keyup'].forEach(function (type) {
    window.addEventListener(type, wake, { capture: true, passive: true });
  });

  // The browser keeps one mouse place for the mouse and a finger alike: a
  // tap on the pad makes the picture see the mouse leave, SDL takes that as
  // the mouse moving to the picture's edge, and a mouse click that follows
  // without moving the mouse (Firefox hands the press over before the mouse
  // is seen entering again) lands there. The program takes a finger from the
  // touch events alone, so the mouse events a finger causes (as the browser
  // marks them) do not reach it.
  function byFinger(event) {
    return !!(event.sourceCapabilities && event.sourceCapabilities.firesTouchEvents) ||
           event.mozInputSource === 5;  // MouseEvent.MOZ_SOURCE_TOUCH
  }
  ['mouseover', 'mouseout', 'mouseenter', 'mouseleave', 'mousemove', 'mousedown', 'mouseup'].forEach(function (type) {
    window.addEventListener(type, function (event) {
      if (byFinger(event)) event.stopImmediatePropagation();
    }, { capture: true });
  });

  // No long-press menu, no double-tap or pinch zoom, no dragging the page.
  document.addEventListener('contextmenu', function (event) { event.preventDefault(); });
  document.addEventListener('dblclick', function (event) { event.preventDefault(); });
  document.addEventListener('gesturestart', function (event) { event.preventDefault(); });
  document.addEventListener('touchmove', function (event) {
    if (event.cancelable) event.preventDefault();
  }, { passive: false });

  // ---- Failures: one friendly line instead of a blank page.
  var loadWatch = setTimeout(function () {
    if (!started) say(text('slow'));
  }, 30000);

  function failedToLoad(what) {
    clearTimeout(loadWatch);
    say(text('notLoaded', what ? text('missing', what) : ''));
  }

  window.addEventListener('error', function (event) {
    if (ended) return;
    var problem = String((event.error && event.error.message) || event.message || '');
    var file = /zottel\.(data|wasm|js)/.exec(problem);
    if (!started) failedToLoad(file ? file[0] : '');
    else say(text('stopped'));
  });

  window.addEventListener('unhandledrejection', function () {
    if (!started && !ended) failedToLoad('');
  });

  var lastError = '';
  // The host could show no picture: the page's own line, not the library's.
  var noPicture = false;

  // ?record=FILE: the program writes the session into the page's own file
  // system; once it has ended, the page offers the file as a download.
  // The results of the session: shown over the game, and offered as the
  // page and the table, named by today's date.
  function offerResults() {
    var page, table;
    try {
      page = window.Module.FS.readFile(resultsPage, { encoding: 'utf8' });
      table = window.Module.FS.readFile(resultsTable);
    } catch (e) {
      return;  // a run refused before it started wrote none
    }
    var now = new Date();
    var day = now.getFullYear() + '-' + ('0' + (now.getMonth() + 1)).slice(-2) + '-' + ('0' + now.getDate()).slice(-2);
    var panel = document.createElement('section');
    panel.id = 'results';
    var bar = document.createElement('p');
    bar.className = 'results-bar';
    [[new Blob([page], { type: 'text/html' }), 'html', 'resultsPage'],
     [new Blob([table], { type: 'text/csv' }), 'csv', 'resultsTable']].forEach(function (offer) {
      var link = document.createElement('a');
      link.href = URL.createObjectURL(offer[0]);
      link.download = text('resultsFile') + '-' + day + '.' + offer[1];
      link.textContent = text(offer[2]);
      bar.appendChild(link);
    });
    var teacher = document.createElement('a');
    teacher.href = 'teacher.html';
    teacher.textContent = text('forTeachers');
    bar.appendChild(teacher);
    var frame = document.createElement('iframe');
    frame.title = text('results');
    frame.setAttribute('sandbox', '');
    frame.srcdoc = page;
    // The end message (and a recording's download) stays in view above them.
    panel.appendChild(message);
    panel.appendChild(bar);
    panel.appendChild(frame);
    document.body.appendChild(panel);
  }

  function offerRecording() {
    var file = new URLSearchParams(location.search).getAll('record').pop();
    var bytes;
    try {
      bytes = file && window.Module.FS.readFile(file);
    } catch (e) {
      return;  // a run refused before it started wrote none
    }
    if (!bytes) return;
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'text/plain' }));
    link.download = file.split('/').pop() || 'zottel.zrec';
    link.textContent = text('download');
    message.appendChild(document.createElement('br'));
    message.appendChild(link);
  }

  var lesson = lessonFromAddress(location.search);
  var args = argumentsFromAddress(location.search).concat(
    new URLSearchParams(location.search).has('lang') ? [] : ['--lang', language]);
  args.push('--results', resultsPage, '--results', resultsTable);
  if (lesson && !lesson.error) args.push('--lesson', '/lesson/' + (lesson.file || lesson.name));

  window.Module = {
    canvas: canvas,
    arguments: args,
    preRun: [function () {
      var fs = window.Module.FS;
      fs.mkdir('/results');
      if (!lesson || lesson.error) return;
      fs.mkdir('/lesson');
      fs.writeFile('/lesson/' + (lesson.file || lesson.name), lesson.bytes || lesson.text);
    }],
    print: function (text) { console.log(text); },
    printErr: function (text) {
      console.warn(text);
      // The program's own complaint, not the usage lines after it; of a
      // lesson it refuses, the first problem (its lines come before).
      if (lastError) return;
      if (/^zottel: /.test(text)) lastError = text;
      else if (/^\/lesson\/[^:]*(:\d+)?: (?!warning: )/.test(text)) lastError = 'zottel: ' + text.slice(8);
    },
    onRuntimeInitialized: function () {
      started = true;
      clearTimeout(loadWatch);
    },
    onAbort: function () {
      ended = true;
      if (!started) failedToLoad('zottel.wasm');
      else say(text('stopped'));
    },
    // thrown: what escaped main before its first wait (the browser's
    // error event, which would name it, comes after the end).
    onProgramEnd: function (code, thrown) {
      ended = true;
      timing.exitCode = code;
      if (code === 0) say(text('ended'));
      else if (noPicture) say(text('noPicture'));
      else if (lastError) sayRefusal(lastError.replace(/^zottel: /, ''));
      else say(text('errorCode', '', code));
      if (code !== 0 && thrown !== undefined) {
        console.error('Zottel ended by ' + thrownLine(thrown));
        sayBelow(thrownLine(thrown));
      }
      offerRecording();
      offerResults();
    },
    onNoPicture: function () { noPicture = true; },
    onFrame: function (lit) {
      var now = performance.now();
      if (!timing.firstFrameMs) {
        timing.firstFrameMs = now;
        loading.hidden = true;
      }
      if (lit && !timing.firstPictureMs) timing.firstPictureMs = now;
      timing.frames++;
      timing.frameTimes.push(now);
      timing.frameYields.push(Module.yieldCounts ? Module.yieldCounts().yields : 0);
      if (timing.frameTimes.length > 64) timing.frameTimes.shift();
      if (timing.frameYields.length > 64) timing.frameYields.shift();
    },
  };

  // The program's files, unpacked by unpack.js: a failed download is named;
  // which file is damaged, the console says.
  function loadProgram() {
    if (!window.zottelLoad) return failedToLoad('unpack.js');
    window.zottelLoad(window.Module, {
      missing: function (name, error) {
        console.warn('Zottel: ' + error.message);
        failedToLoad(error.damaged ? '' : name);
      },
      cannotRun: function (error) {
        // The browser's own words go to the console, the page's to the page.
        console.warn(error);
        say(text('cannotRun'));
      }
    });
  }

  // A lesson file comes from beside the page before the program starts.
  if (lesson && lesson.error) {
    clearTimeout(loadWatch);
    say(lesson.error);
  } else if (lesson && lesson.file) {
    fetch(lesson.file, { credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      return response.arrayBuffer();
    }).then(function (bytes) {
      lesson.bytes = new Uint8Array(bytes);
      loadProgram();
    }, function () {
      clearTimeout(loadWatch);
      say(text('lessonMissing', lesson.file));
    });
  } else {
    loadProgram();
  }

  // The worker keeps the files this browser fetches (unpack.js); on a first
  // visit it is registered once the page's copies of them are kept for it.
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    var worker = !window.zottelLoad || window.zottelLoad.unpacks ? 'sw.js' : 'sw.js?unpacked';
    var register = function () { navigator.serviceWorker.register(worker).catch(function () {}); };
    if (window.zottelLoad && window.zottelLoad.staged) window.zottelLoad.staged().then(register, register);
    else register();
  }
  window.zottelPage = true;
})();
