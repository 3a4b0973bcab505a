// Takes docs/web-screenshot.png for scripts/screenshot-web.sh: the page with the embedded
// picture in headless chromium, the pointer in the picture, once the caption shows a frame rate.
'use strict';

const path = require('node:path');
const { serve, launch, openPage } = require('../tests/web/support.js');

async function main() {
  const server = await serve();
  const browser = await launch();
  const {page, errors} = await openPage(browser, {viewport: {width: 1000, height: 760}});
  await page.goto(`${server.url}/`);
  await page.waitForFunction(() => /FPS: [1-9]/.test(document.title), null, {timeout: 60000});
  const rect = await page.locator('#canvas').boundingBox();
  await page.mouse.move(rect.x + rect.width / 2 - 20, rect.y + rect.height / 2 - 30);
  // Two refreshes of the caption: the hole has opened and the frame rate is of moving frames.
  for (let refresh = 0; refresh < 2; ++refresh) {
    const title = await page.title();
    await page.waitForFunction(previous => document.title !== previous, title, {timeout: 60000});
  }
  const output = path.join(__dirname, '..', 'docs', 'web-screenshot.png');
  await page.screenshot({path: output});
  await browser.close();
  await server.close();
  if (errors.length > 0) throw new Error(errors.join('\n'));
  console.log(`screenshot-web: wrote ${path.relative(process.cwd(), output)}`);
}

main().catch(error => {
  console.error(`screenshot-web: ${error.stack || error}`);
  process.exit(1);
});
