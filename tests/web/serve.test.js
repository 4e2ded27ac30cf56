// The small server of scripts/web.sh --serve answers what a browser on the
// machine may ask, whatever it asks, and serves nothing outside its folder.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const http = require('http');
const { serve } = require('../../web/serve.js');
const web = require('./support.js');

// The status of a request for a path sent as it is (no client tidies it).
function statusOf(address, path) {
  return new Promise((resolve, reject) => {
    const url = new URL(address);
    http.get({ host: url.hostname, port: url.port, path }, (response) => {
      response.resume();
      resolve(response.statusCode);
    }).on('error', reject);
  });
}

test(web.named('the page\'s server refuses odd paths and goes on serving'), async () => {
  const { server, address } = await new Promise((resolve) => {
    serve(web.webDir, 0, (listening, at) => resolve({ server: listening, address: at }));
  });
  try {
    for (const [path, status] of [['/%00', 400], ['/index.html%00.png', 400], ['/%E0%A4%A', 400],
                                  ['/../package.json', 404], ['/%2e%2e/%2e%2e/README.md', 404],
                                  ['/no-such-file', 404], ['/', 200], ['/teacher.html', 200]])
      assert.strictEqual(await statusOf(address, path), status, path);
  } finally {
    server.close();
  }
});
