// A static server for build/web/ on 127.0.0.1 (scripts/web.sh --serve, the
// browser tests): the page needs http (service worker, wasm streaming), not
// file://. Usage: node web/serve.js FOLDER [PORT]; port 0 picks a free one.
// Prints the address once it listens.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json', '.json': 'application/json',
  '.png': 'image/png', '.data': 'application/octet-stream',
};

// The tests' variations: `missing` names files whose requests fail as a broken
// connection does; `inject` is a script put first into the page's head.
function serve(folder, port, onListening, { missing = [], inject = '' } = {}) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch (error) {
      response.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep) || (request.method !== 'GET' && request.method !== 'HEAD')) {
      response.writeHead(404).end();
      return;
    }
    if (missing.includes(path.basename(file))) {
      request.socket.destroy();
      return;
    }
    fs.readFile(file, (error, body) => {
      if (!error && inject && file.endsWith('index.html'))
        body = Buffer.from(body.toString().replace('<head>', `<head><script>${inject}</script>`));
      if (error) {
        response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      response.writeHead(200, {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      });
      response.end(request.method === 'HEAD' ? undefined : body);
    });
  });
  server.listen(port, '127.0.0.1', () => onListening(server, `http://127.0.0.1:${server.address().port}/`));
  return server;
}

module.exports = { serve };

if (require.main === module) {
  const folder = process.argv[2] || 'build/web';
  const port = Number(process.argv[3] || 8080);
  serve(folder, port, (server, address) => console.log(`Zottel is served at ${address} (Ctrl+C ends)`));
}
