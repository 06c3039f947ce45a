
// A data file's first bytes, as the page and its service worker both fetch them (the build
// adds this to the end of each of their scripts): asked for as a byte range of at most
// `limit` bytes, past the browser's cache, within `ms` milliseconds. It gives
// {response, bytes}, the bytes null where the answer is not the file, and fails where no
// answer came in time.
function rivukFetchBounded(url, limit, ms) {
  var control = typeof AbortController == 'function' ? new AbortController() : null;
  var timer = 0;
  var late = new Promise(function(resolve, reject) {
    timer = setTimeout(function() {
      if (control) control.abort();
      reject(new Error('no answer in time'));
    }, ms);
  });
  // A server that serves ranges (as static servers do) sends no more than the limit; the
  // reading stops there for one that does not.
  var asked = {
    cache: 'no-cache',
    headers: {'Range': 'bytes=0-' + (limit - 1)},
    signal: control ? control.signal : undefined
  };
  var read = fetch(url, asked).then(function(response) {
    // An empty file has no first byte to send.
    if (response.status == 416) return {response: response, bytes: new Uint8Array(0)};
    if (!response.ok || !response.body) {
      if (response.body) response.body.cancel().catch(function() {});
      return {response: response, bytes: null};
    }
    return rivukReadBounded(response, limit).then(function(bytes) {
      return {response: response, bytes: bytes};
    });
  });
  return Promise.race([read, late]).then(
      function(got) {
        clearTimeout(timer);
        return got;
      },
      function(error) {
        clearTimeout(timer);
        throw error;
      });
}

// The first `limit` bytes of an answer's body; the rest is never read.
function rivukReadBounded(response, limit) {
  var reader = response.body.getReader();
  var chunks = [];
  var size = 0;
  function step() {
    return reader.read().then(function(part) {
      if (!part.done) {
        chunks.push(part.value);
        size += part.value.length;
        if (size < limit) return step();
        reader.cancel().catch(function() {});
      }
      var bytes = new Uint8Array(Math.min(size, limit));
      var at = 0;
      for (var i = 0; i < chunks.length && at < bytes.length; i++) {
        var piece = chunks[i].subarray(0, bytes.length - at);
        bytes.set(piece, at);
        at += piece.length;
      }
      return bytes;
    });
  }
  return step();
}
