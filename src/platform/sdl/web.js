// The page's side of the host compiled for WebAssembly (see web.h): how the
// program's waits hand the thread back to the browser, the page's sound, the
// picture without WebGL, and the hooks the page listens on (Module.onFrame,
// Module.onProgramEnd, Module.onNoPicture, Module.wake).
mergeInto(LibraryManager.library, {
  $ZottelWeb: {
    wakeUp: null,
    timer: 0,
    frame: 0,
    channel: null,
    endWatched: false,
    // How often and for how long the program gave the thread back (the
    // measuring script reads these).
    yields: 0,
    shortYields: 0,
    // The canvas's 2D context and its image, without WebGL.
    context2d: null,
    image: null,
    init: function() {
      // The node the sound leaves the program by (the tests listen there).
      Module['soundNode'] = function() {
        var blocks = ZottelWeb.blocks;
        return blocks ? blocks.bus : Module['SDL2'].audio && Module['SDL2'].audio.scriptProcessorNode;
      };
      Module['yieldCounts'] = function() {
        var blocks = ZottelWeb.blocks || {};
        return { yields: ZottelWeb.yields, short: ZottelWeb.shortYields, blocks: blocks.posted, late: blocks.late,
                 leastMs: blocks.least };
      };
      ZottelWeb.prepareAudio();
      ZottelWeb.channel = new MessageChannel();
      ZottelWeb.channel.port1.onmessage = ZottelWeb.resume;
      // Input wakes a waiting program at once: as a message, so that SDL has
      // queued the event before the program looks.
      Module['wake'] = function() {
        if (ZottelWeb.wakeUp) ZottelWeb.channel.port2.postMessage(0);
      };
      // A run that ends before its first wait (a bad option, --help, an
      // exception that escaped main: toThrow) ends here; one that ends
      // later, when main's last return comes back.
      var quit = quit_;
      quit_ = function(status, toThrow) {
        if (!Asyncify.currData) ZottelWeb.ended(status, toThrow instanceof ExitStatus ? undefined : toThrow);
        quit(status, toThrow);
      };
    },
    ended: function(status, thrown) {
      if (Module['onProgramEnd']) Module['onProgramEnd'](status, thrown);
    },
    // The page's sound (zottel_web_prepare_audio): whether the program has
    // any to play, and whether the browser has let it run yet.
    context: null,
    soundWanted: true,
    soundAllowed: false,
    // SDL plays into this context when it finds one. Device buffers of
    // 2048 frames, as long as the host's (audio_output.cpp), cost a third of
    // the CPU of the default ones (10 ms), for some 70-100 ms more delay; at
    // the stream's own rate the browser resamples, not the program. Made as
    // this script loads, while the program is still being compiled: making
    // one takes the page's thread some 70 ms.
    prepareAudio: function() {
      var Context = typeof AudioContext !== 'undefined' ? AudioContext :
                    typeof webkitAudioContext !== 'undefined' ? webkitAudioContext : null;
      if (!Context || ZottelWeb.context) return;
      var context = null;
      var buffer = 2048 / 44100;
      [{ latencyHint: buffer, sampleRate: 44100 }, { latencyHint: buffer }, undefined]
        .forEach(function(options) {
          if (context) return;
          try { context = new Context(options); } catch (error) { context = null; }
        });
      if (!context) return;
      ZottelWeb.prepareBlocks(context);
      Module['SDL2'] = Module['SDL2'] || {};
      Module['SDL2'].audioContext = context;
      ZottelWeb.context = context;
      ZottelWeb.soundAllowed = context.state === 'running';
      // Once allowed, the program says when it runs: the first gesture lets
      // it run (some browsers allow it only then), and it stops again at
      // once if the program has nothing to play.
      context.onstatechange = function() {
        if (context.state !== 'running') return;
        ZottelWeb.soundAllowed = true;
        if (!ZottelWeb.soundWanted) ZottelWeb.settle(context.suspend());
      };
      // Browsers let sound start only from a gesture; this asks at every
      // gesture in case the browser suspended it again (see gesture).
      ['pointerup', 'touchend', 'keydown', 'mousedown'].forEach(function(type) {
        window.addEventListener(type, ZottelWeb.gesture, { capture: true, passive: true });
      });
    },
    // The page's stream (zottel_web_blocks_*): each block the program
    // renders is an AudioBuffer started right where the one before ends, on
    // one node the tests listen at. No script runs on the audio thread and
    // nothing wakes the page for sound: the program feeds at its own passes.
    // Only at the stream's own rate: elsewhere the script processor stays,
    // which SDL resamples for.
    blocks: null,
    feedPending: false,
    feedTimer: 0,
    prepareBlocks: function(context) {
      if (context.sampleRate !== 44100 || !context.createBufferSource || !context.createGain) return;
      var bus = context.createGain();
      bus.connect(context.destination);
      // next: the context time where the next block starts (0: where the
      // context is); sources: the blocks not yet played, to stop at rest.
      // posted, late: blocks scheduled, and those that came after the one
      // before had ended (a gap; the measuring script reads these).
      // least: the shortest time a block was scheduled before the context
      // reached the end of the one before (ms).
      ZottelWeb.blocks = { bus: bus, next: 0, sources: [], base: null, posted: 0, late: 0, least: Infinity };
    },
    // Where the context renders now, smoothed: its currentTime moves in the
    // steps of its device's buffers (46 ms in Chromium, 20 in Firefox), and
    // the stream would take them for drift. This keeps to their middle on
    // the page's clock, and starts from the current time again when the two
    // part by more than a step (the context stood still or ran ahead).
    rendering: function() {
      var blocks = ZottelWeb.blocks, time = ZottelWeb.context.currentTime, at = performance.now();
      var base = blocks.base;
      if (base) {
        var guess = base.time + (at - base.at) / 1000;
        if (Math.abs(time - guess) < 0.1) {
          blocks.base = { time: guess + (time - guess) / 8, at: at };
          return blocks.base.time;
        }
      }
      blocks.base = { time: time, at: at };
      return time;
    },
    // Where the next block will start: a block that would start before the
    // context's time (the page came late) starts a little after it.
    nextStart: function() {
      return Math.max(ZottelWeb.blocks.next, ZottelWeb.context.currentTime + 0.01);
    },
    // Frames scheduled and not played yet; -1 while nothing can play.
    queued: function() {
      var context = ZottelWeb.context;
      if (!ZottelWeb.blocks || context.state !== 'running') return -1;
      return Math.max(0, Math.round((ZottelWeb.nextStart() - ZottelWeb.rendering()) * context.sampleRate));
    },
    post: function(frames, count) {
      var context = ZottelWeb.context, blocks = ZottelWeb.blocks;
      var buffer = context.createBuffer(1, count, context.sampleRate);
      var samples = buffer.getChannelData(0);
      for (var i = 0; i < count; ++i) samples[i] = HEAP16[(frames >> 1) + i] / 32768;
      var source = context.createBufferSource();
      source.buffer = buffer;
      source.connect(blocks.bus);
      var start = ZottelWeb.nextStart();
      if (blocks.next) blocks.least = Math.min(blocks.least, (blocks.next - context.currentTime) * 1000);
      if (blocks.next && start > blocks.next) blocks.late++;
      blocks.posted++;
      source.start(start);
      blocks.next = start + count / context.sampleRate;
      var now = context.currentTime;
      blocks.sources = blocks.sources.filter(function(entry) { return entry.end > now; });
      blocks.sources.push({ source: source, end: blocks.next });
    },
    // At rest: what is still scheduled is silence, and the stream passes
    // over the time the context stands still.
    flush: function() {
      var blocks = ZottelWeb.blocks;
      if (!blocks) return;
      blocks.sources.forEach(function(entry) {
        try { entry.source.stop(); } catch (error) { /* not started */ }
      });
      blocks.sources = [];
      blocks.next = 0;
      blocks.base = null;
    },
    // A gesture's resume() waits until the browser has drawn what the
    // gesture changed: it holds WebKit's thread 20-40 ms, and the blocks
    // rendered first after it, cold, another 100. Every engine still lets a
    // resume queued this soon after a gesture start the sound (Firefox for
    // some 300 ms, the others later too: docs/web.md). The resume follows
    // the first frame drawn after both the gesture and every present since
    // it, or 100 ms after the gesture at the latest (a fade presents at
    // every frame; a hidden page has none).
    resumeDue: false,
    resumeFrame: 0,
    resumeTimer: 0,
    gesture: function() {
      if (ZottelWeb.resumeDue || !(ZottelWeb.soundWanted || !ZottelWeb.soundAllowed)) return;
      var context = ZottelWeb.context;
      if (!context || context.state === 'running' || context.state === 'closed') return;
      ZottelWeb.resumeDue = true;
      ZottelWeb.resumeTimer = setTimeout(ZottelWeb.resumeDrawn, 100);
      ZottelWeb.resumeAfterFrame();
    },
    resumeFrames: 0,
    resumeAfterFrame: function() {
      if (ZottelWeb.resumeFrame) cancelAnimationFrame(ZottelWeb.resumeFrame);
      var asked = ++ZottelWeb.resumeFrames;
      ZottelWeb.resumeFrame = requestAnimationFrame(function() {
        ZottelWeb.resumeFrame = 0;
        setTimeout(function() {
          if (asked === ZottelWeb.resumeFrames) ZottelWeb.resumeDrawn();
        }, 0);
      });
    },
    resumeDrawn: function() {
      if (!ZottelWeb.resumeDue) return;
      ZottelWeb.resumeDue = false;
      clearTimeout(ZottelWeb.resumeTimer);
      if (ZottelWeb.resumeFrame) cancelAnimationFrame(ZottelWeb.resumeFrame);
      ZottelWeb.resumeFrame = 0;
      ZottelWeb.resumeSound();
    },
    resumeSound: function() {
      var context = ZottelWeb.context;
      if (context && context.state !== 'running' && context.state !== 'closed')
        ZottelWeb.settle(context.resume());
    },
    settle: function(promise) {
      if (promise && promise.catch) promise.catch(function() {});
    },
    // Every yield: the first one watches for the end of the run.
    sleeping: function(wakeUp) {
      if (!ZottelWeb.endWatched) {
        ZottelWeb.endWatched = true;
        Asyncify.whenDone().then(ZottelWeb.ended);
      }
      ZottelWeb.wakeUp = wakeUp;
      ZottelWeb.yields++;
    },
    resume: function() {
      var wakeUp = ZottelWeb.wakeUp;
      if (!wakeUp) return;
      ZottelWeb.wakeUp = null;
      clearTimeout(ZottelWeb.timer);
      if (ZottelWeb.frame) cancelAnimationFrame(ZottelWeb.frame);
      ZottelWeb.frame = 0;
      wakeUp();
    },
  },
  $ZottelWeb__postset: 'ZottelWeb.init();',

  zottel_web_yield__deps: ['$Asyncify', '$ZottelWeb'],
  zottel_web_yield: function(ms) {
    return Asyncify.handleSleep(function(wakeUp) {
      ZottelWeb.sleeping(wakeUp);
      if (ms < 1) ZottelWeb.shortYields++;
      // A wait of less than a millisecond (the speaker's steps) comes back
      // by a message as soon as the browser has done its work; a timer would
      // take at least 4 ms, the least browsers allow a nested one.
      if (ms < 1)
        ZottelWeb.channel.port2.postMessage(0);
      else
        ZottelWeb.timer = setTimeout(ZottelWeb.resume, ms);
    });
  },

  // Until the browser's next frame (a display's retrace); a hidden page gets
  // no frames, and the timer wakes it all the same.
  zottel_web_await_frame__deps: ['$Asyncify', '$ZottelWeb'],
  zottel_web_await_frame: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      ZottelWeb.sleeping(wakeUp);
      ZottelWeb.frame = requestAnimationFrame(ZottelWeb.resume);
      ZottelWeb.timer = setTimeout(ZottelWeb.resume, 100);
    });
  },

  // Before SDL opens its audio: the context made at load, or made now.
  zottel_web_prepare_audio__deps: ['$ZottelWeb'],
  zottel_web_prepare_audio: function() {
    ZottelWeb.prepareAudio();
  },

  zottel_web_sound_wanted__deps: ['$ZottelWeb'],
  zottel_web_sound_wanted: function(wanted) {
    ZottelWeb.soundWanted = !!wanted;
    var context = ZottelWeb.context;
    if (!context) return;
    if (wanted && ZottelWeb.soundAllowed) ZottelWeb.resumeSound();
    else if (!wanted && context.state === 'running') ZottelWeb.settle(context.suspend());
    if (!wanted) ZottelWeb.flush();
  },

  zottel_web_blocks_available__deps: ['$ZottelWeb'],
  zottel_web_blocks_available: function() {
    return ZottelWeb.blocks ? 1 : 0;
  },

  zottel_web_blocks_queued__deps: ['$ZottelWeb'],
  zottel_web_blocks_queued: function() {
    return ZottelWeb.queued();
  },

  zottel_web_blocks_post__deps: ['$ZottelWeb'],
  zottel_web_blocks_post: function(frames, count) {
    ZottelWeb.post(frames, count);
  },

  // After the browser's next frame (a task queued from its frame callback
  // runs once that frame is drawn); a hidden page gets no frames, and the
  // timer feeds it all the same.
  zottel_web_feed_soon__deps: ['$ZottelWeb'],
  zottel_web_feed_soon: function() {
    if (ZottelWeb.feedPending) return;
    ZottelWeb.feedPending = true;
    var feed = function() {
      if (!ZottelWeb.feedPending) return;
      ZottelWeb.feedPending = false;
      clearTimeout(ZottelWeb.feedTimer);
      if (Module['_zottel_web_feed']) Module['_zottel_web_feed']();
    };
    requestAnimationFrame(function() { setTimeout(feed, 0); });
    ZottelWeb.feedTimer = setTimeout(feed, 200);
  },

  zottel_web_webgl_known: function() {
    return typeof WebGLRenderingContext !== 'undefined' ? 1 : 0;
  },

  // The picture without WebGL (window.cpp): the canvas's 2D context, made
  // once; none when the browser refuses it or the canvas is WebGL's already.
  zottel_web_canvas_open__deps: ['$ZottelWeb'],
  zottel_web_canvas_open: function() {
    if (!ZottelWeb.context2d) {
      try {
        ZottelWeb.context2d = Module['canvas'].getContext('2d', { alpha: false });
      } catch (error) {
        ZottelWeb.context2d = null;
      }
    }
    return ZottelWeb.context2d ? 1 : 0;
  },

  zottel_web_canvas_size: function(width, height) {
    var canvas = Module['canvas'];
    HEAP32[width >> 2] = canvas.width;
    HEAP32[height >> 2] = canvas.height;
  },

  zottel_web_canvas_put__deps: ['$ZottelWeb'],
  zottel_web_canvas_put: function(rgba, width, height) {
    var canvas = Module['canvas'], context = ZottelWeb.context2d;
    if (!context || !width || !height || canvas.width !== width || canvas.height !== height) return;
    var image = ZottelWeb.image;
    if (!image || image.width !== width || image.height !== height)
      image = ZottelWeb.image = context.createImageData(width, height);
    image.data.set(HEAPU8.subarray(rgba, rgba + width * height * 4));
    context.putImageData(image, 0, 0);
  },

  zottel_web_no_picture: function() {
    if (Module['onNoPicture']) Module['onNoPicture']();
  },

  zottel_web_presented__deps: ['$ZottelWeb'],
  zottel_web_presented: function(lit) {
    if (ZottelWeb.resumeDue) ZottelWeb.resumeAfterFrame();
    if (Module['onFrame']) Module['onFrame'](lit);
  },
});
