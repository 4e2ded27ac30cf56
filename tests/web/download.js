// What a first visit downloads from a plain static server that compresses
// nothing: Python's own (python3 -m http.server, as a school's web space
// serves files: as they are, with Last-Modified, answering If-Modified-Since
// with 304), counting the bytes of every response body it sends. The visit
// lasts until the page shows its first picture and its service worker has
// kept the files for offline play. Not a test: it prints (measure.js calls
// it; node tests/web/download.js [BUILT_FOLDER] runs it alone).
'use strict';
const path = require('path');
const { spawn } = require('child_process');
const web = require('./support.js');

// The handler logs "GET PATH STATUS BYTES" for every response it sends.
const counting = `
import functools, http.server, sys, threading
lock = threading.Lock()
class Counting(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args): pass
    def send_response(self, code, message=None):
        self.zottel_code = code
        super().send_response(code, message)
    def copyfile(self, source, target):
        sent = 0
        while True:
            chunk = source.read(65536)
            if not chunk: break
            target.write(chunk)
            sent += len(chunk)
        self.zottel_sent = sent
    def handle_one_request(self):
        self.zottel_sent = 0
        self.zottel_code = 0
        super().handle_one_request()
        if self.zottel_code:
            with lock:
                sys.stdout.write(f'{self.command} {self.path} {self.zottel_code} {self.zottel_sent}\\n')
                sys.stdout.flush()
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0),
    functools.partial(Counting, directory=sys.argv[1]))
print('port', server.server_address[1], flush=True)
server.serve_forever()
`;

function startPlainServer(folder) {
  const child = spawn('python3', ['-c', counting, folder], { stdio: ['ignore', 'pipe', 'inherit'] });
  const sent = [];
  return new Promise((resolve, reject) => {
    let rest = '';
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error(`the plain server ended (${code})`)));
    child.stdout.on('data', (chunk) => {
      rest += chunk;
      const lines = rest.split('\n');
      rest = lines.pop();
      for (const line of lines) {
        const [what, a, b, c] = line.split(' ');
        if (what === 'port') resolve({ address: `http://127.0.0.1:${a}/`, sent, stop: () => child.kill() });
        else sent.push({ path: decodeURIComponent(a.replace(/\?.*/, '')), status: Number(b), bytes: Number(c) });
      }
    });
  });
}

// One first visit in a fresh profile; the responses by file.
async function firstVisit(session, folder) {
  const server = await startPlainServer(folder);
  try {
    const view = await session.open({ serviceWorkers: 'allow', address: server.address });
    await web.waitUntil(view, () => window.zottelTiming.firstPictureMs > 0, null, 'the first picture', 60000);
    await web.waitUntil(view, async () => {
      const registration = await navigator.serviceWorker.ready;
      return !!registration.active && registration.active.state === 'activated';
    }, null, 'the service worker', 60000);
    await view.close();
  } finally {
    server.stop();
  }
  const files = new Map();
  for (const { path: name, status, bytes } of server.sent) {
    const file = files.get(name) || { requests: [], bytes: 0 };
    file.requests.push(status);
    file.bytes += bytes;
    files.set(name, file);
  }
  return files;
}

function report(files) {
  let total = 0;
  const names = [...files.keys()].sort();
  for (const name of names) {
    const { requests, bytes } = files.get(name);
    total += bytes;
    console.log(`  ${name.padEnd(26)} ${String(bytes).padStart(9)} B  (${requests.join(', ')})`);
  }
  console.log(`  together ${(total / 1024).toFixed(0)} KB in ${names.length} files`);
  return total;
}

module.exports = { firstVisit, report };

if (require.main === module) {
  const folder = path.resolve(process.argv[2] || web.webDir);
  (async () => {
    const session = await web.startBrowser();
    try {
      console.log(`A first visit from python3 -m http.server (${web.engine.name}): bytes sent per file (statuses)`);
      report(await firstVisit(session, folder));
    } finally {
      await session.close();
    }
  })().catch((error) => {
    console.error(error);
    process.exit(1);
  });
}
