// Game 1 played on a phone with the digit pad alone, and with a keyboard: every equation of a run
// with a known seed, some answered right and some wrong, the rating left with
// "weiter". At each point where the program waits, the page must show
// exactly what the headless runner shows after the same input.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const web = require('./support.js');

const seed = 3;
const wrongTasks = new Set([2, 5]);

// As many digits as the blank has places, giving another number.
function wrongAnswer(answer) {
  if (answer.length === 2 && answer[0] !== answer[1]) return answer[1] + answer[0];
  const last = answer[answer.length - 1];
  return answer.slice(0, -1) + (last === '9' ? '0' : String(Number(last) + 1));
}

async function playGame1(by) {
  const tasks = web.game1Tasks(seed);
  assert.strictEqual(tasks.length, 10);
  const typed = tasks.map((task, i) => (wrongTasks.has(i) ? wrongAnswer(task.answer) : task.answer));
  const script = ['wait', 'ticks 1', 'shot options', `click ${web.places.start.join(' ')}`, 'wait', 'ticks 1',
                  'shot menu0', `click ${web.places.game1.join(' ')}`, 'wait', 'ticks 1', 'shot task0'];
  // One digit at a time, a picture after each: the game forgets keys typed
  // before it asks for the next digit, so the page is tapped only once the
  // program shows that it waits, at whatever pace this machine runs it. The
  // rating waits for its key while Zottel walks off: it stands still once he
  // is gone.
  const after = (i, d) => (d < typed[i].length - 1 ? `task${i}digit${d}` : i < 9 ? `task${i + 1}` : 'rating');
  typed.forEach((answer, i) => [...answer].forEach((digit, d) => {
    script.push(`key ${digit}`, 'wait', after(i, d) === 'rating' ? 'ticks 60' : 'ticks 1', `shot ${after(i, d)}`);
  }));
  script.push('key enter', 'wait', 'ticks 1', 'shot menu');
  const reference = web.headlessShots(script, { seed });

  // What the screen shows of right and wrong: the state after a wrong answer
  // is not the one a right answer leads to.
  const upToTask3 = script.slice(0, script.indexOf('shot task3') + 1);
  upToTask3[upToTask3.lastIndexOf(`key ${typed[2]}`)] = `key ${tasks[2].answer}`;
  const rightInstead = web.headlessShots(upToTask3, { seed });
  assert.notStrictEqual(web.differingPixels(rightInstead.task3, reference.task3), 0);

  const session = await web.startBrowser();
  try {
    const view = await web.openPage(session, { device: by === 'pad' ? 'phonePortrait' : 'desktop',
                                               query: `?seed=${seed}` });
    await web.waitForPicture(view, reference.options, 'the options screen');
    await web.tap(view, web.places.start);
    await web.waitForPicture(view, reference.menu0, 'the menu');
    await web.tap(view, web.places.game1);
    await web.waitForPicture(view, reference.task0, 'game 1, first task');
    for (let i = 0; i < 10; ++i) {
      for (let d = 0; d < typed[i].length; ++d) {
        if (by === 'pad') await web.padKey(view, typed[i][d]);
        else await view.press(`Digit${typed[i][d]}`);
        await web.waitForPicture(view, reference[after(i, d)], `${after(i, d)} after "${typed[i][d]}" for ${tasks[i].puzzle}`,
                                 30000);
      }
    }
    if (by === 'pad') await web.padKey(view, 'weiter');
    else await view.press('Enter');
    await web.waitForPicture(view, reference.menu, 'the menu after the rating');
    await view.close();
  } finally {
    await session.close();
  }
}

test(web.named('game 1 to its rating with taps on the digit pad alone', { noTouch: 'clicks: the driver has no touch' }),
     () => playGame1('pad'));
test(web.named('game 1 to its rating with the keys of a keyboard'), () => playGame1('keys'));
