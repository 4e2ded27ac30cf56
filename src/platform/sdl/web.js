// The page's side of the host compiled for WebAssembly (see web.h): how the
// program's waits hand the thread back to the browser, and the hooks the page
// listens on (Module.onFrame, Module.onProgramEnd, Module.wake).
mergeInto(LibraryManager.library, {
  $ZottelWeb: {
    wakeUp: null,
    timer: 0,
    channel: null,
    endWatched: false,
    // How often and for how long the program gave the thread back (the
    // measuring script reads these).
    yields: 0,
    shortYields: 0,
    init: function() {
      Module['yieldCounts'] = function() {
        return { yields: ZottelWeb.yields, short: ZottelWeb.shortYields };
      };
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
    resume: function() {
      var wakeUp = ZottelWeb.wakeUp;
      if (!wakeUp) return;
      ZottelWeb.wakeUp = null;
      clearTimeout(ZottelWeb.timer);
      wakeUp();
    },
  },
  $ZottelWeb__postset: 'ZottelWeb.init();',

  zottel_web_yield__deps: ['$Asyncify', '$ZottelWeb'],
  zottel_web_yield: function(ms) {
    return Asyncify.handleSleep(function(wakeUp) {
      if (!ZottelWeb.endWatched) {
        ZottelWeb.endWatched = true;
        Asyncify.whenDone().then(ZottelWeb.ended);
      }
      ZottelWeb.wakeUp = wakeUp;
      ZottelWeb.yields++;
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

  zottel_web_presented: function(lit) {
    if (Module['onFrame']) Module['onFrame'](lit);
  },
});
