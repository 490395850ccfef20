// The browser side of the web platform layer: the sound engine on Web Audio and the live
// clock that follows it. Linked with --js-library; the page and its tests read EV_WEB.
mergeInto(LibraryManager.library, {
  $EV_WEB: {
    ctx: null,
    sounds: {},        // id -> {buffer, source, startedAt, offset, paused, looped, clock}
    clockSound: 0,     // the first sound started: the soundtrack, whose position is the clock
    originWall: null,  // performance.now()/1000 at scene time 0
    wall: function() { return performance.now() / 1000; },
    warn: function(path, error) {
      Module['ccall']('ev_web_sound_failed', null, ['string', 'string'], [path, String(error)]);
    },
    position: function(s) {
      if (!s.source) return s.offset;
      var p = s.offset + (EV_WEB.ctx.currentTime - s.startedAt);
      if (s.looped && s.buffer) p %= s.buffer.duration;
      return s.buffer ? Math.min(p, s.looped ? p : s.buffer.duration) : p;
    },
    // Starts (or restarts) a decoded sound at its offset, once the context runs.
    start: function(s) {
      if (!s.buffer || s.paused || s.source || EV_WEB.ctx.state !== 'running') return;
      if (s.clock && EV_WEB.originWall !== null && !s.placed) {
        // The picture ran on the wall clock while the sound was being decoded: the sound
        // joins it where it stands, so that neither jumps.
        s.offset = Math.max(0, EV_WEB.wall() - EV_WEB.originWall);
      }
      s.placed = true;
      if (s.offset >= s.buffer.duration && !s.looped) return;
      var source = EV_WEB.ctx.createBufferSource();
      source.buffer = s.buffer;
      source.loop = s.looped;
      source.connect(EV_WEB.ctx.destination);
      s.startedAt = EV_WEB.ctx.currentTime;
      source.start(0, s.offset);
      s.source = source;
    },
    stop: function(s) {
      if (!s.source) return;
      s.offset = EV_WEB.position(s);
      s.source.stop();
      s.source.disconnect();
      s.source = null;
    },
    startAll: function() {
      for (var id in EV_WEB.sounds) EV_WEB.start(EV_WEB.sounds[id]);
    },
  },

  ev_web_audio_open__deps: ['$EV_WEB'],
  ev_web_audio_open: function() {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    try {
      EV_WEB.ctx = new Context();
    } catch (e) {
      return 0;
    }
    EV_WEB.ctx.onstatechange = EV_WEB.startAll;
    Module['evWeb'] = EV_WEB;
    return 1;
  },

  ev_web_audio_close__deps: ['$EV_WEB'],
  ev_web_audio_close: function() {
    for (var id in EV_WEB.sounds) EV_WEB.stop(EV_WEB.sounds[id]);
    EV_WEB.sounds = {};
    if (EV_WEB.ctx) EV_WEB.ctx.close();
    EV_WEB.ctx = null;
  },

  // Decodes the file (the browser's own decoder: a compressed sibling of a .wav file is
  // preferred, as the page ships its soundtrack compressed) and starts it when decoded.
  // Returns 0 when the file is not there; a file that does not decode warns later.
  ev_web_audio_play__deps: ['$EV_WEB', '$FS'],
  ev_web_audio_play: function(id, pathPtr, looped, paused) {
    var path = UTF8ToString(pathPtr);
    var file = path;
    var compressed = path.replace(/\.wav$/, '.ogg');
    if (compressed !== path && FS.analyzePath(compressed).exists) file = compressed;
    if (!FS.analyzePath(file).exists) return 0;
    var bytes = FS.readFile(file);
    var s = {buffer: null, source: null, startedAt: 0, offset: 0, paused: !!paused, looped: !!looped,
             clock: EV_WEB.clockSound === 0, placed: false};
    if (s.clock) EV_WEB.clockSound = id;
    EV_WEB.sounds[id] = s;
    EV_WEB.ctx.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength))
      .then(function(buffer) {
        s.buffer = buffer;
        EV_WEB.start(s);
      }, function(error) {
        delete EV_WEB.sounds[id];
        if (EV_WEB.clockSound === id) EV_WEB.clockSound = 0;
        EV_WEB.warn(path, error && error.message ? error.message : 'the browser cannot decode it');
      });
    return 1;
  },

  ev_web_audio_set_paused__deps: ['$EV_WEB'],
  ev_web_audio_set_paused: function(id, paused) {
    var s = EV_WEB.sounds[id];
    if (!s) return;
    s.paused = !!paused;
    if (paused) EV_WEB.stop(s); else EV_WEB.start(s);
  },

  ev_web_audio_is_paused__deps: ['$EV_WEB'],
  ev_web_audio_is_paused: function(id) {
    var s = EV_WEB.sounds[id];
    return !s || s.paused ? 1 : 0;
  },

  ev_web_audio_position__deps: ['$EV_WEB'],
  ev_web_audio_position: function(id) {
    var s = EV_WEB.sounds[id];
    return s ? EV_WEB.position(s) : 0;
  },

  ev_web_audio_set_position__deps: ['$EV_WEB'],
  ev_web_audio_set_position: function(id, seconds) {
    var s = EV_WEB.sounds[id];
    if (!s) return;
    var playing = !!s.source;
    EV_WEB.stop(s);
    s.offset = Math.max(0, s.buffer ? Math.min(seconds, s.buffer.duration) : seconds);
    s.placed = true;
    if (playing) EV_WEB.start(s);
  },

  ev_web_audio_length__deps: ['$EV_WEB'],
  ev_web_audio_length: function(id) {
    var s = EV_WEB.sounds[id];
    return s && s.buffer ? s.buffer.duration : 0;
  },

  ev_web_audio_set_all_paused__deps: ['$EV_WEB'],
  ev_web_audio_set_all_paused: function(paused) {
    if (!EV_WEB.ctx) return;
    if (paused) EV_WEB.ctx.suspend(); else EV_WEB.ctx.resume();
  },

  ev_web_audio_stop_all__deps: ['$EV_WEB'],
  ev_web_audio_stop_all: function() {
    for (var id in EV_WEB.sounds) EV_WEB.stop(EV_WEB.sounds[id]);
    EV_WEB.sounds = {};
    EV_WEB.clockSound = 0;
  },

  ev_web_audio_playing_count__deps: ['$EV_WEB'],
  ev_web_audio_playing_count: function() {
    var n = 0;
    for (var id in EV_WEB.sounds) {
      var s = EV_WEB.sounds[id];
      if (s.looped || !s.buffer || EV_WEB.position(s) < s.buffer.duration) n++;
    }
    return n;
  },

  // The sound's clock: the soundtrack's position while it plays in a running context,
  // otherwise -1 (the wall clock then stands in).
  ev_web_clock_sound__deps: ['$EV_WEB'],
  ev_web_clock_sound: function() {
    var s = EV_WEB.sounds[EV_WEB.clockSound];
    if (!s || !s.source || EV_WEB.ctx.state !== 'running') return -1;
    return EV_WEB.position(s);
  },

  ev_web_clock_wall__deps: ['$EV_WEB'],
  ev_web_clock_wall: function() {
    return EV_WEB.wall();
  },

  // Scene time 0 is now; returns the wall clock then.
  ev_web_clock_anchor__deps: ['$EV_WEB'],
  ev_web_clock_anchor: function() {
    EV_WEB.originWall = EV_WEB.wall();
    EV_WEB.startAll();
    return EV_WEB.originWall;
  },
});

// Each animation frame reports what it showed, for the page's status line and its tests.
mergeInto(LibraryManager.library, {
  ev_web_frame__deps: ['$EV_WEB'],
  ev_web_frame: function(sceneTime, framesPerSecond, followsSound) {
    EV_WEB.frames = (EV_WEB.frames || 0) + 1;
    EV_WEB.sceneTime = sceneTime;
    EV_WEB.framesPerSecond = framesPerSecond;
    EV_WEB.followsSound = !!followsSound;
    if (Module['onFrame']) Module['onFrame'](EV_WEB);
  },
});
