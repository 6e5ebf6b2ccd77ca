// Takes the README's pictures of a web page: its first screen at a desktop's 1280 x 900 and on a
// phone (390 x 844 at device scale 2), after checking that the page loads with no browser
// error and with as many node sections as expected.
//
//   CHECKERS=DIR node screenshot_page.mjs BROWSER PAGE SECTIONS DESKTOP_PNG PHONE_PNG
import { launchBrowser, openPage } from "./check_pages.mjs";

const [executablePath, page, sections, desktopPicture, phonePicture] = process.argv.slice(2);
const browser = await launchBrowser(executablePath);
let failed = false;
try {
    for (const [view, picture] of [["desktop", desktopPicture], ["phone", phonePicture]]) {
        const problems = [];
        const tab = await openPage(browser, page, view, problems);
        const found = await tab.evaluate(() => document.querySelectorAll("section[id^='node-']").length);
        if (found !== Number(sections)) problems.push(`the page's DOM holds ${found} of ${sections} sections`);
        if (problems.length === 0) {
            await tab.screenshot({ path: picture });
            console.log(`Made ${picture} (${found} sections, no browser errors)`);
        } else {
            for (const problem of problems) console.error(`${view}: ${problem}`);
            failed = true;
        }
        await tab.close();
    }
} finally {
    await browser.close();
}
process.exitCode = failed ? 1 : 0;
