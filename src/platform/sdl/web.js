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
        var worklet = ZottelWeb.worklet;
        return worklet ? worklet.node : Module['SDL2'].audio && Module['SDL2'].audio.scriptProcessorNode;
      };
      Module['yieldCounts'] = function() {
        return { yields: ZottelWeb.yields, short: ZottelWeb.shortYields };
      };
      ZottelWeb.prepareAudio();
      ZottelWeb.channel = new MessageChannel();
      ZottelWeb.channel.port1.onmessage = ZottelWeb.resume;
      // Input wakes a waiting program at once: as a message, so that SDL has
      // queued the event before the program looks.
      Module['wake'] = function() {
        if (ZottelWeb.wakeUp) ZottelWeb.channel.port2.postMessage(0);
      };
      // A run that ends before its first wait (a bad option, --help) ends
      // here; one that ends later, when main's last return comes back.
      var quit = quit_;
      quit_ = function(status, toThrow) {
        if (!Asyncify.currData) ZottelWeb.ended(status);
        quit(status, toThrow);
      };
    },
    ended: function(status) {
      if (Module['onProgramEnd']) Module['onProgramEnd'](status);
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
      ZottelWeb.loadWorklet(context);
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
      // Browsers let sound start only from a gesture; this does it at every
      // gesture in case the browser suspended it again.
      ['pointerup', 'touchend', 'keydown', 'mousedown'].forEach(function(type) {
        window.addEventListener(type, ZottelWeb.gesture, { capture: true, passive: true });
      });
    },
    // The worklet (zottel_web_worklet_*): plays the blocks the program posts
    // from a queue of its own, silence when it runs dry, and reports what it
    // has played at the end of each block. Only at the stream's own rate:
    // elsewhere the script processor stays, which SDL resamples for.
    worklet: null,
    posted: 0,
    played: 0,
    playedAt: 0,
    feedPending: false,
    feedTimer: 0,
    workletCode: function() {
      class ZottelStream extends AudioWorkletProcessor {
        constructor() {
          super();
          this.blocks = [];
          this.offset = 0;
          this.played = 0;
          this.port.onmessage = (event) => {
            if (event.data === 'flush') {
              this.blocks = [];
              this.offset = 0;
              this.played = 0;
              this.port.postMessage([0]);
            } else {
              this.blocks.push(event.data);
            }
          };
        }
        process(inputs, outputs) {
          const out = outputs[0][0];
          let done = 0;
          while (done < out.length && this.blocks.length) {
            const block = this.blocks[0];
            const n = Math.min(out.length - done, block.length - this.offset);
            out.set(block.subarray(this.offset, this.offset + n), done);
            done += n;
            this.offset += n;
            this.played += n;
            if (this.offset === block.length) {
              this.blocks.shift();
              this.offset = 0;
              this.port.postMessage([this.played]);
            }
          }
          out.fill(0, done);
          return true;
        }
      }
      registerProcessor('zottel-stream', ZottelStream);
    },
    loadWorklet: function(context) {
      if (!context.audioWorklet || typeof AudioWorkletNode === 'undefined' ||
          context.sampleRate !== 44100)
        return;
      var code = '(' + ZottelWeb.workletCode.toString() + ')();';
      var url = URL.createObjectURL(new Blob([code], { type: 'text/javascript' }));
      ZottelWeb.worklet = { node: null };
      context.audioWorklet.addModule(url).then(function() {
        var node = new AudioWorkletNode(context, 'zottel-stream',
                                        { numberOfInputs: 0, outputChannelCount: [1] });
        // The page's clock from the report on: the context's own advances
        // only once a device buffer here.
        node.port.onmessage = function(event) {
          ZottelWeb.played = event.data[0];
          ZottelWeb.playedAt = performance.now();
          if (Module['_zottel_web_feed']) Module['_zottel_web_feed']();
        };
        node.connect(context.destination);
        ZottelWeb.worklet.node = node;
      }, function(error) {
        console.warn('zottel: no audio worklet, playing silently:', error);
      });
    },
    // Frames posted and not played yet; -1 while nothing can play.
    queued: function() {
      var context = ZottelWeb.context, worklet = ZottelWeb.worklet;
      if (!worklet || !worklet.node || context.state !== 'running') return -1;
      var since = Math.max(0, performance.now() - ZottelWeb.playedAt) * context.sampleRate / 1000;
      return Math.max(0, ZottelWeb.posted - Math.min(ZottelWeb.posted, ZottelWeb.played + since));
    },
    gesture: function() {
      if (ZottelWeb.soundWanted || !ZottelWeb.soundAllowed) ZottelWeb.resumeSound();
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
    // Stopped, the worklet forgets what it still held: it was silence, and
    // the stream passes over the time it stood still.
    if (!wanted && ZottelWeb.worklet && ZottelWeb.worklet.node) {
      ZottelWeb.worklet.node.port.postMessage('flush');
      ZottelWeb.posted = ZottelWeb.played = 0;
    }
  },

  zottel_web_worklet_available__deps: ['$ZottelWeb'],
  zottel_web_worklet_available: function() {
    return ZottelWeb.worklet ? 1 : 0;
  },

  zottel_web_worklet_queued__deps: ['$ZottelWeb'],
  zottel_web_worklet_queued: function() {
    return ZottelWeb.queued();
  },

  zottel_web_worklet_post__deps: ['$ZottelWeb'],
  zottel_web_worklet_post: function(frames, count) {
    // Into an empty queue: it starts to play now, not at the last report.
    if (ZottelWeb.queued() <= 0) {
      ZottelWeb.played = ZottelWeb.posted;
      ZottelWeb.playedAt = performance.now();
    }
    var block = new Float32Array(count);
    for (var i = 0; i < count; ++i) block[i] = HEAP16[(frames >> 1) + i] / 32768;
    ZottelWeb.worklet.node.port.postMessage(block, [block.buffer]);
    ZottelWeb.posted += count;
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

  zottel_web_presented: function(lit) {
    if (Module['onFrame']) Module['onFrame'](lit);
  },
});
