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
  var english = document.getElementById('english');
  var ready = false;
  var timer = 0;

  // The page's lines in the languages the game speaks ({n} filled in). The
  // problems themselves are the game's checks' own lines, in English like
  // the words of a lesson (docs/lessons.md).
  var TEXTS = {
    de: {
      title: 'Zottel: eine Lektion für die Klasse',
      intro: 'Schreiben Sie eine Lektion für Ihre Klasse: welche Aufgaben jedes Spiel stellt. Die Lektion wird schon beim Tippen geprüft, mit denselben Prüfungen wie im Spiel; hat sie kein Problem, startet der Link unten das Spiel mit ihr. Geben Sie diesen Link der Klasse (an der Tafel, per E-Mail, im Klassenchat). Das Format steht in der README des Spiels, „For teachers“.',
      examples: 'Mit einem Beispiel beginnen:', timesTables: 'Einmaleins 2 5 10', sums: 'Plus bis 10', fractions: 'Halbe und Viertel',
      lessonLabel: 'Die Lektion', loading: 'Die Prüfungen werden geladen …', typeOrPaste: 'Eine Lektion eintippen oder einfügen.',
      refusedOne: 'Das Spiel würde diese Lektion ablehnen: ein Problem.', refusedMany: 'Das Spiel würde diese Lektion ablehnen: {n} Probleme.',
      takes: 'Das Spiel nimmt diese Lektion an.', takesWarning: 'Das Spiel nimmt diese Lektion an, mit einer Warnung.',
      line: 'Zeile {n}', warning: 'Warnung: ',
      english: 'Die Prüfungen des Spiels nennen die Probleme auf Englisch, in der Sprache der Wörter einer Lektion (operations, factors …).',
      linkLabel: 'Der Link für die Klasse:', copy: 'Link kopieren', try: 'Im Spiel ausprobieren', save: 'Lektion als Datei speichern',
      fileLink: 'Eine Lektion, die als Datei neben dem Spiel auf Ihrem Webspace liegt, geht auch als Link:',
      nothingSent: 'Nichts wird irgendwohin gesendet: die Lektion steht im Link.',
      back: 'Zurück zum Spiel', copied: 'Der Link ist kopiert.', exampleFailed: 'Das Beispiel konnte nicht geladen werden.',
      checksFailed: 'Die Prüfungen konnten nicht geladen werden: bitte die Seite neu laden.'
    },
    en: {
      title: 'Zottel: a lesson for your class',
      intro: 'Write a lesson for your class: which tasks each exercise asks. The lesson is checked as you type, by the same checks as the game’s; when it has no problem, the link below starts the game with it. Give that link to the class (on the board, by e-mail, in the class chat). The format is in the game’s README, “For teachers”.',
      examples: 'Start from an example:', timesTables: 'times tables 2 5 10', sums: 'sums up to 10', fractions: 'halves and quarters',
      lessonLabel: 'The lesson', loading: 'Loading the checks…', typeOrPaste: 'Type or paste a lesson.',
      refusedOne: 'The game would refuse this lesson: one problem.', refusedMany: 'The game would refuse this lesson: {n} problems.',
      takes: 'The game takes this lesson.', takesWarning: 'The game takes this lesson, with a warning.',
      line: 'line {n}', warning: 'warning: ', english: '',
      linkLabel: 'The class link:', copy: 'Copy the link', try: 'Try it in the game', save: 'Save the lesson as a file',
      fileLink: 'A lesson saved as a file beside the game on your web space works as a link too:',
      nothingSent: 'Nothing is sent anywhere: the lesson lives in the link.',
      back: 'Back to the game', copied: 'The link is copied.', exampleFailed: 'The example could not be loaded.',
      checksFailed: 'The checks could not be loaded: please reload the page.'
    },
    fr: {
      title: 'Zottel : une leçon pour la classe',
      intro: 'Écrivez une leçon pour votre classe : les calculs que pose chaque jeu. La leçon est vérifiée pendant que vous tapez, avec les mêmes contrôles que dans le jeu ; si elle n’a aucun problème, le lien ci-dessous lance le jeu avec elle. Donnez ce lien à la classe (au tableau, par e-mail, dans le groupe de la classe). Le format est décrit dans le README du jeu, « For teachers ».',
      examples: 'Partir d’un exemple :', timesTables: 'tables de 2, 5 et 10', sums: 'additions jusqu’à 10', fractions: 'demis et quarts',
      lessonLabel: 'La leçon', loading: 'Chargement des contrôles…', typeOrPaste: 'Tapez ou collez une leçon.',
      refusedOne: 'Le jeu refuserait cette leçon : un problème.', refusedMany: 'Le jeu refuserait cette leçon : {n} problèmes.',
      takes: 'Le jeu accepte cette leçon.', takesWarning: 'Le jeu accepte cette leçon, avec un avertissement.',
      line: 'ligne {n}', warning: 'avertissement : ',
      english: 'Les contrôles du jeu décrivent les problèmes en anglais, la langue des mots d’une leçon (operations, factors…).',
      linkLabel: 'Le lien pour la classe :', copy: 'Copier le lien', try: 'Essayer dans le jeu', save: 'Enregistrer la leçon dans un fichier',
      fileLink: 'Une leçon enregistrée dans un fichier à côté du jeu, sur votre espace web, marche aussi comme lien :',
      nothingSent: 'Rien n’est envoyé nulle part : la leçon est dans le lien.',
      back: 'Retour au jeu', copied: 'Le lien est copié.', exampleFailed: 'L’exemple n’a pas pu être chargé.',
      checksFailed: 'Les contrôles n’ont pas pu être chargés : merci de recharger la page.'
    },
    es: {
      title: 'Zottel: una lección para la clase',
      intro: 'Escribe una lección para tu clase: qué cuentas plantea cada juego. La lección se comprueba mientras escribes, con las mismas comprobaciones que el juego; cuando no tiene ningún problema, el enlace de abajo abre el juego con ella. Da ese enlace a la clase (en la pizarra, por correo, en el chat de la clase). El formato está en el README del juego, «For teachers».',
      examples: 'Empezar con un ejemplo:', timesTables: 'tablas del 2, 5 y 10', sums: 'sumas hasta 10', fractions: 'medios y cuartos',
      lessonLabel: 'La lección', loading: 'Cargando las comprobaciones…', typeOrPaste: 'Escribe o pega una lección.',
      refusedOne: 'El juego rechazaría esta lección: un problema.', refusedMany: 'El juego rechazaría esta lección: {n} problemas.',
      takes: 'El juego acepta esta lección.', takesWarning: 'El juego acepta esta lección, con un aviso.',
      line: 'línea {n}', warning: 'aviso: ',
      english: 'Las comprobaciones del juego describen los problemas en inglés, el idioma de las palabras de una lección (operations, factors…).',
      linkLabel: 'El enlace para la clase:', copy: 'Copiar el enlace', try: 'Probarla en el juego', save: 'Guardar la lección en un archivo',
      fileLink: 'Una lección guardada en un archivo junto al juego, en tu espacio web, también sirve como enlace:',
      nothingSent: 'No se envía nada a ninguna parte: la lección va en el enlace.',
      back: 'Volver al juego', copied: 'El enlace está copiado.', exampleFailed: 'No se pudo cargar el ejemplo.',
      checksFailed: 'No se pudieron cargar las comprobaciones: vuelve a cargar la página.'
    },
    it: {
      title: 'Zottel: una lezione per la classe',
      intro: 'Scrivi una lezione per la tua classe: quali calcoli propone ogni gioco. La lezione viene controllata mentre scrivi, con gli stessi controlli del gioco; quando non ha problemi, il link qui sotto avvia il gioco con la lezione. Dai quel link alla classe (alla lavagna, per e-mail, nella chat della classe). Il formato è descritto nel README del gioco, «For teachers».',
      examples: 'Parti da un esempio:', timesTables: 'tabelline del 2, 5 e 10', sums: 'addizioni fino a 10', fractions: 'mezzi e quarti',
      lessonLabel: 'La lezione', loading: 'Caricamento dei controlli…', typeOrPaste: 'Scrivi o incolla una lezione.',
      refusedOne: 'Il gioco rifiuterebbe questa lezione: un problema.', refusedMany: 'Il gioco rifiuterebbe questa lezione: {n} problemi.',
      takes: 'Il gioco accetta questa lezione.', takesWarning: 'Il gioco accetta questa lezione, con un avviso.',
      line: 'riga {n}', warning: 'avviso: ',
      english: 'I controlli del gioco descrivono i problemi in inglese, la lingua delle parole di una lezione (operations, factors…).',
      linkLabel: 'Il link per la classe:', copy: 'Copia il link', try: 'Provala nel gioco', save: 'Salva la lezione in un file',
      fileLink: 'Anche una lezione salvata in un file accanto al gioco, sul tuo spazio web, funziona come link:',
      nothingSent: 'Non viene inviato nulla: la lezione è nel link.',
      back: 'Torna al gioco', copied: 'Il link è copiato.', exampleFailed: 'Non è stato possibile caricare l’esempio.',
      checksFailed: 'Non è stato possibile caricare i controlli: ricarica la pagina.'
    },
    nl: {
      title: 'Zottel: een les voor de klas',
      intro: 'Schrijf een les voor je klas: welke sommen elk spel geeft. De les wordt al tijdens het typen gecontroleerd, met dezelfde controles als in het spel; als er geen probleem is, start de link hieronder het spel met deze les. Geef die link aan de klas (op het bord, per e-mail, in de klassenchat). Het formaat staat in de README van het spel, ‘For teachers’.',
      examples: 'Begin met een voorbeeld:', timesTables: 'tafels van 2, 5 en 10', sums: 'plussommen tot 10', fractions: 'halven en kwarten',
      lessonLabel: 'De les', loading: 'De controles worden geladen…', typeOrPaste: 'Typ of plak een les.',
      refusedOne: 'Het spel zou deze les weigeren: één probleem.', refusedMany: 'Het spel zou deze les weigeren: {n} problemen.',
      takes: 'Het spel neemt deze les aan.', takesWarning: 'Het spel neemt deze les aan, met een waarschuwing.',
      line: 'regel {n}', warning: 'waarschuwing: ',
      english: 'De controles van het spel beschrijven problemen in het Engels, de taal van de woorden in een les (operations, factors…).',
      linkLabel: 'De link voor de klas:', copy: 'Link kopiëren', try: 'Uitproberen in het spel', save: 'Les opslaan als bestand',
      fileLink: 'Een les die als bestand naast het spel op je webruimte staat, werkt ook als link:',
      nothingSent: 'Er wordt niets verstuurd: de les staat in de link.',
      back: 'Terug naar het spel', copied: 'De link is gekopieerd.', exampleFailed: 'Het voorbeeld kon niet worden geladen.',
      checksFailed: 'De controles konden niet worden geladen: laad de pagina opnieuw.'
    },
    pl: {
      title: 'Zottel: lekcja dla klasy',
      intro: 'Napisz lekcję dla swojej klasy: jakie zadania daje każda gra. Lekcja jest sprawdzana już podczas pisania, tak samo jak w grze; gdy nie ma w niej problemów, link poniżej uruchamia z nią grę. Przekaż ten link klasie (na tablicy, e-mailem, na czacie klasy). Format opisuje README gry, „For teachers”.',
      examples: 'Zacznij od przykładu:', timesTables: 'tabliczka mnożenia 2, 5, 10', sums: 'dodawanie do 10', fractions: 'połówki i ćwiartki',
      lessonLabel: 'Lekcja', loading: 'Wczytywanie sprawdzania…', typeOrPaste: 'Wpisz lub wklej lekcję.',
      refusedOne: 'Gra odrzuciłaby tę lekcję: jeden problem.', refusedMany: 'Gra odrzuciłaby tę lekcję. Liczba problemów: {n}.',
      takes: 'Gra przyjmie tę lekcję.', takesWarning: 'Gra przyjmie tę lekcję, z ostrzeżeniem.',
      line: 'wiersz {n}', warning: 'ostrzeżenie: ',
      english: 'Sprawdzanie gry opisuje problemy po angielsku, w języku słów lekcji (operations, factors…).',
      linkLabel: 'Link dla klasy:', copy: 'Kopiuj link', try: 'Wypróbuj w grze', save: 'Zapisz lekcję do pliku',
      fileLink: 'Lekcja zapisana w pliku obok gry, na Twoim serwerze, też działa jako link:',
      nothingSent: 'Nic nie jest nigdzie wysyłane: lekcja jest zapisana w linku.',
      back: 'Powrót do gry', copied: 'Link jest skopiowany.', exampleFailed: 'Nie udało się wczytać przykładu.',
      checksFailed: 'Nie udało się wczytać sprawdzania: odśwież stronę.'
    },
    tr: {
      title: 'Zottel: sınıf için bir ders',
      intro: 'Sınıfınız için bir ders yazın: her oyunun hangi işlemleri soracağını. Ders, siz yazarken oyundaki denetimlerin aynısıyla denetlenir; hiçbir sorun yoksa aşağıdaki bağlantı oyunu bu dersle başlatır. Bu bağlantıyı sınıfa verin (tahtada, e-postayla, sınıfın sohbet grubunda). Biçim, oyunun README dosyasında, “For teachers” bölümünde anlatılıyor.',
      examples: 'Bir örnekle başlayın:', timesTables: '2, 5 ve 10 çarpım tablosu', sums: '10’a kadar toplama', fractions: 'yarımlar ve çeyrekler',
      lessonLabel: 'Ders', loading: 'Denetimler yükleniyor…', typeOrPaste: 'Bir ders yazın veya yapıştırın.',
      refusedOne: 'Oyun bu dersi kabul etmez: bir sorun var.', refusedMany: 'Oyun bu dersi kabul etmez: {n} sorun var.',
      takes: 'Oyun bu dersi kabul ediyor.', takesWarning: 'Oyun bu dersi bir uyarıyla kabul ediyor.',
      line: '{n}. satır', warning: 'uyarı: ',
      english: 'Oyunun denetimleri sorunları İngilizce anlatır; bir dersin sözcükleri de İngilizcedir (operations, factors…).',
      linkLabel: 'Sınıfın bağlantısı:', copy: 'Bağlantıyı kopyala', try: 'Oyunda dene', save: 'Dersi dosya olarak kaydet',
      fileLink: 'Web alanınızda oyunun yanına dosya olarak kaydedilen bir ders de bağlantı olarak çalışır:',
      nothingSent: 'Hiçbir şey bir yere gönderilmez: ders bağlantının içindedir.',
      back: 'Oyuna dön', copied: 'Bağlantı kopyalandı.', exampleFailed: 'Örnek yüklenemedi.',
      checksFailed: 'Denetimler yüklenemedi: lütfen sayfayı yeniden yükleyin.'
    },
    pt: {
      title: 'Zottel: uma lição para a turma',
      intro: 'Escreva uma lição para a sua turma: que contas cada jogo propõe. A lição é conferida enquanto você digita, com as mesmas verificações do jogo; quando não tem nenhum problema, o link abaixo abre o jogo com ela. Passe esse link para a turma (no quadro, por e-mail, no grupo da turma). O formato está no README do jogo, “For teachers”.',
      examples: 'Comece com um exemplo:', timesTables: 'tabuadas do 2, 5 e 10', sums: 'somas até 10', fractions: 'meios e quartos',
      lessonLabel: 'A lição', loading: 'Carregando as verificações…', typeOrPaste: 'Digite ou cole uma lição.',
      refusedOne: 'O jogo recusaria esta lição: um problema.', refusedMany: 'O jogo recusaria esta lição: {n} problemas.',
      takes: 'O jogo aceita esta lição.', takesWarning: 'O jogo aceita esta lição, com um aviso.',
      line: 'linha {n}', warning: 'aviso: ',
      english: 'As verificações do jogo descrevem os problemas em inglês, a língua das palavras de uma lição (operations, factors…).',
      linkLabel: 'O link para a turma:', copy: 'Copiar o link', try: 'Experimentar no jogo', save: 'Salvar a lição num arquivo',
      fileLink: 'Uma lição salva num arquivo ao lado do jogo, no seu espaço na web, também funciona como link:',
      nothingSent: 'Nada é enviado a lugar nenhum: a lição está no link.',
      back: 'Voltar ao jogo', copied: 'O link foi copiado.', exampleFailed: 'Não foi possível carregar o exemplo.',
      checksFailed: 'Não foi possível carregar as verificações: recarregue a página.'
    }
  };
  var language = window.zottelLanguage ? window.zottelLanguage(TEXTS) : 'de';

  // A line missing in a language comes in English (tests/web/texts.test.js
  // sees that none is missing).
  function text(key, n) {
    var line = TEXTS[language][key];
    return (line === undefined ? TEXTS.en[key] : line).replace('{n}', n);
  }

  document.title = text('title');
  Array.prototype.forEach.call(document.querySelectorAll('[data-text]'), function (element) {
    element.textContent = text(element.getAttribute('data-text'));
  });
  input.setAttribute('aria-label', text('lessonLabel'));
  status.textContent = text('loading');

  // The lesson as the link holds it: comments and blank lines left out, a
  // space as "_", a line end as "~", what a link could lose as %XX of its
  // UTF-8. A "_" or "~" of the lesson itself (a name may hold them) is %XX
  // too, as are the marks a link may end on or be cut at: encodeURIComponent
  // leaves _ ~ ! ' ( ) as they are. Read by characters, not UTF-16 units:
  // half of an emoji's pair cannot be encoded.
  function compact(text) {
    var lines = text.split(/\r?\n/).map(function (line) {
      var hash = line.indexOf('#');
      return (hash >= 0 ? line.slice(0, hash) : line).trim();
    }).filter(function (line) { return line !== ''; });
    return Array.from(lines.join('\n'), function (c) {
      if (c === ' ') return '_';
      if (c === '\n') return '~';
      if (/[A-Za-z0-9\-.:*\/=,]/.test(c)) return c;
      var escaped = encodeURIComponent(c);
      return escaped !== c ? escaped : '%' + c.charCodeAt(0).toString(16).toUpperCase();
    }).join('');
  }

  function classLink(text) {
    return new URL('./?lesson=' + compact(text), location.href).href;
  }

  // The link as a QR code (lean-qr, which the build puts beside the page as
  // qr.js); none while it loads, without it, or for a link too long for one.
  var qr = document.getElementById('qr');
  var qrCodes = import('./qr.js').catch(function () { return null; });
  function showQr(link) {
    qr.hidden = true;
    qrCodes.then(function (library) {
      if (!library || linkField.value !== link || share.hidden) return;
      try {
        library.generate(link).toCanvas(qr, { on: [0, 0, 0], off: [255, 255, 255] });
      } catch (e) {
        return;
      }
      // Whole CSS pixels per module, about 240 in all.
      qr.style.width = qr.width * Math.max(1, Math.floor(240 / qr.width)) + 'px';
      qr.hidden = false;
    });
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
    english.textContent = text('english');
    english.hidden = found.length === 0 || english.textContent === '';
    var refused = false;
    found.forEach(function (problem) {
      var item = document.createElement('li');
      if (problem.warning) item.className = 'warning';
      else refused = true;
      if (problem.line > 0) {
        var jump = document.createElement('button');
        jump.type = 'button';
        jump.textContent = text('line', problem.line);
        jump.addEventListener('click', function () { jumpTo(problem.line); });
        item.appendChild(jump);
        item.appendChild(document.createTextNode(': '));
      }
      item.appendChild(document.createTextNode((problem.warning ? text('warning') : '') + problem.text));
      problems.appendChild(item);
    });
    if (input.value.trim() === '') {
      status.textContent = text('typeOrPaste');
      share.hidden = true;
      return;
    }
    status.textContent = refused ? text(found.length === 1 ? 'refusedOne' : 'refusedMany', found.length) :
      text(found.length ? 'takesWarning' : 'takes');
    share.hidden = refused;
    if (refused) return;
    var link = classLink(input.value);
    linkField.value = link;
    showQr(link);
    document.getElementById('try').href = link;
    save(input.value);
  }

  // The save link's file: a check comes with every change of the text, so
  // the file made for the text before is let go.
  function save(text) {
    var link = document.getElementById('save');
    if (link.href.indexOf('blob:') === 0) URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
  }

  // The game refuses a lesson of more bytes than this, and every character
  // is at least one byte: the checks see no more than it takes to say so.
  // ccall copies the text onto the program's stack, where a text of some
  // megabytes overran it (the checks failed from then on, the page still
  // showing the last lesson's link).
  var CHECKED_LENGTH = 64 * 1024 + 1;

  function check() {
    if (!ready) return;
    if (input.value.trim() === '') return show([]);
    var answer;
    try {
      answer = Module.ccall('zottel_lesson_problems', 'string', ['string'], [input.value.slice(0, CHECKED_LENGTH)]);
    } catch (error) {
      // No link for a lesson the checks did not see.
      notLoaded(error);
      problems.textContent = '';
      share.hidden = true;
      return;
    }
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
        status.textContent = text('copied');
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
      }, function () { status.textContent = text('exampleFailed'); });
    });
  });

  // The program, loaded for its checks only: it does not start.
  window.Module = {
    noInitialRun: true,
    print: function () {},
    printErr: function (text) { console.warn(text); },
    onRuntimeInitialized: function () {
      ready = true;
      status.textContent = text('typeOrPaste');
      check();
    },
  };
  function notLoaded(error) {
    console.warn(error);
    status.textContent = text('checksFailed');
  }
  if (window.zottelLoad) {
    window.zottelLoad(window.Module, {
      missing: function (name, error) { notLoaded(error); }, cannotRun: notLoaded
    });
  } else {
    notLoaded('unpack.js is missing');
  }
})();
