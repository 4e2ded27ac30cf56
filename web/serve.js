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

// It compresses nothing (as a school's web space) and answers
// If-Modified-Since as any static server does. The tests' variations:
// `missing` names files whose requests fail as a broken connection does;
// `damaged` files whose first half only is sent; `inject` is a script put
// first into each page's head; `encodeGz` sends a packed NAME.gz as NAME
// with Content-Encoding: gzip (as a server set up for packed files does);
// `maxAge` lets browsers keep each file that many seconds unasked (as many
// web hosts do for static files), else they ask every time.
// `server.sent` lists what went out: { name, status, bytes } a response.
function serve(folder, port, onListening, { missing = [], damaged = [], inject = '', encodeGz = false, maxAge = 0 } = {}) {
  const root = path.resolve(folder);
  const sent = [];
  const server = http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch (error) {
      response.writeHead(400).end();
      return;
    }
    // A NUL byte in a path makes Node's file calls throw, which ended the server.
    if (name.includes('\0')) {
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
    fs.stat(file, (statError, stat) => fs.readFile(file, (error, body) => {
      if (!error && inject && file.endsWith('.html'))
        body = Buffer.from(body.toString().replace('<head>', `<head><script>${inject}</script>`));
      if (error || statError) {
        response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      const modified = new Date(Math.floor(stat.mtimeMs / 1000) * 1000);
      const since = Date.parse(request.headers['if-modified-since'] || '');
      const name = path.basename(file);
      if (since >= modified.getTime()) {
        sent.push({ name, status: 304, bytes: 0 });
        response.writeHead(304).end();
        return;
      }
      if (damaged.includes(name)) body = body.subarray(0, body.length >> 1);
      const encoded = encodeGz && name.endsWith('.gz');
      const type = path.extname(encoded ? name.slice(0, -3) : name);
      response.writeHead(200, {
        'Content-Type': types[type] || 'application/octet-stream',
        'Cache-Control': maxAge > 0 ? `max-age=${maxAge}` : 'no-cache',
        'Last-Modified': modified.toUTCString(),
        ...(encoded ? { 'Content-Encoding': 'gzip' } : {}),
      });
      sent.push({ name, status: 200, bytes: request.method === 'HEAD' ? 0 : body.length });
      response.end(request.method === 'HEAD' ? undefined : body);
    }));
  });
  server.sent = sent;
  server.listen(port, '127.0.0.1', () => onListening(server, `http://127.0.0.1:${server.address().port}/`));
  return server;
}

module.exports = { serve };

if (require.main === module) {
  const folder = process.argv[2] || 'build/web';
  const port = Number(process.argv[3] || 8080);
  serve(folder, port, (server, address) => console.log(`Zottel is served at ${address} (Ctrl+C ends)`));
}
