// Loads each web page in one headless Chromium, at a desktop's 1280 x 900 and as a phone
// (390 x 844, touch, device scale 2), and fails on what a caller would meet: a browser error, a
// node's section or table missing, a table or the page wider than the phone's screen, or an
// axe-core violation of impact serious or critical.
//
//   node check_pages.mjs MANIFEST
//
// MANIFEST is JSON: { "browser": PATH, "pages": [{ "name", "path", "text", "sections": [N, ...],
// "tables": [N, ...] }] }, the text bulletin beside the page and the node numbers of every
// section and of those with a table, as the text bulletin gives them. On the desktop, where a
// node's table is its picture's rows, every figure must stand in the column where the text
// bulletin's row has it. Node modules are found beside this file's installed copy
// (NODE_PATH does not reach ES modules): the caller passes their directory as CHECKERS.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";

const checkers = process.env.CHECKERS;
if (!checkers) throw new Error("CHECKERS must name the directory of the installed node modules");
const require = createRequire(path.join(checkers, "package.json"));
const puppeteer = require("puppeteer-core");
const axeSource = readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");

export const views = {
    desktop: { viewport: { width: 1280, height: 900 } },
    phone: {
        viewport: { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
        userAgent:
            "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) " +
            "Chrome/120.0.0.0 Mobile Safari/537.36",
    },
};

export async function launchBrowser(executablePath) {
    const args = ["--disable-gpu", "--no-first-run", "--disable-background-networking", "--disable-component-update",
        "--disable-sync", "--font-render-hinting=none"];
    // The sandbox needs a user namespace that root in a container does not get.
    if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
    return puppeteer.launch({ executablePath, headless: true, args });
}

// A tab showing the page as the view would; its errors are gathered into problems.
export async function openPage(browser, file, view, problems) {
    const tab = await browser.newPage();
    if (views[view].userAgent) await tab.emulate(views[view]);
    else await tab.setViewport(views[view].viewport);
    tab.on("console", (message) => problems.push(`console ${message.type()}: ${message.text()}`));
    tab.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
    // The hostile names call alert(): a dialog means a name ran as a script.
    tab.on("dialog", async (dialog) => {
        problems.push(`a script ran: a dialog "${dialog.message()}"`);
        await dialog.dismiss();
    });
    tab.on("requestfailed", (request) => problems.push(`failed load: ${request.url()}`));
    tab.on("request", (request) => {
        if (!request.url().startsWith("file:") && !request.url().startsWith("data:")) {
            problems.push(`a request beyond the page: ${request.url()}`);
        }
    });
    await tab.goto(`file://${path.resolve(file)}`, { waitUntil: "load", timeout: 60000 });
    return tab;
}

// What the DOM and its layout hold of the sections and tables.
function layoutFacts() {
    const sections = [...document.querySelectorAll("section[id^='node-']")];
    const number = (element) => Number(element.id.slice("node-".length));
    const width = document.documentElement.clientWidth;
    return {
        viewportWidth: width,
        scrollWidth: document.documentElement.scrollWidth,
        bodyScrollWidth: document.body.scrollWidth,
        sections: sections.map(number),
        tables: sections.filter((s) => s.querySelector("table")).map(number),
        tablesShown: sections.map((s) => s.querySelector("table")).filter((t) => t && t.getClientRects().length > 0)
            .length,
        // Every table, the nodes' and any other the page holds (standings, say).
        wideTables: [...document.querySelectorAll("table")]
            .map((t) => ({ section: t.closest("[id]")?.id ?? "the page", right: t.getBoundingClientRect().right }))
            .filter((t) => t.right > width),
    };
}

// axe-core's violations on the page, every rule over the whole page but one: the colour
// contrast rule measures each element with text, some 120,000 in a full league's page, nearly
// all of them in the pictures' runs of one colour. What it measures comes from an element's tag,
// classes and colour attributes and its parent's (the style sheet selects nothing else), so
// it skips each section whose elements are all of kinds that an earlier section has shown.
async function axeViolations() {
    const kinds = new Set();
    const repeated = [];
    const kind = (element) => [element.tagName, element.getAttribute("class"), element.getAttribute("style"),
        element.getAttribute("fill"), element.getAttribute("stroke")].join(" ");
    for (const section of document.querySelectorAll("section")) {
        let news = false;
        for (const element of section.querySelectorAll("*")) {
            const key = `${kind(element.parentElement)} > ${kind(element)}`;
            if (!kinds.has(key)) {
                kinds.add(key);
                news = true;
            }
        }
        if (!news) repeated.push(section);
    }
    const options = { resultTypes: ["violations"] };
    const others = await window.axe.run(document, { ...options, rules: { "color-contrast": { enabled: false } } });
    const contrast = await window.axe.run({ include: [document], exclude: repeated },
        { ...options, runOnly: { type: "rule", values: ["color-contrast"] } });
    return [...others.violations, ...contrast.violations].map((violation) => ({
        id: violation.id, impact: violation.impact, help: violation.help, count: violation.nodes.length,
        nodes: violation.nodes.slice(0, 5).map((node) => ({
            target: node.target.join(" "), summary: node.failureSummary.replace(/\n/g, " ") })),
    }));
}

// The text bulletin's rows of empires ("| <A> ..."), in the order of its sections.
function textRows(file) {
    return readFileSync(file, "latin1").split("\r\n").filter((line) => /^\| <[A-Y]> /.test(line));
}

// Where each figure of the pictures' rows stands, in columns of the picture's font: the rows
// of every table that is a picture's, in order, with the column of each text in them (the
// empire's name by its first column alone: the text bulletin has it in code page 437).
function pictureRows() {
    return [...document.querySelectorAll("section table.y")].flatMap((table) => {
        // The lines above the rows, whose last is the box's 79-column rule.
        const above = table.querySelector("caption pre");
        const text = above.textContent;
        const lineStart = text.lastIndexOf("\n", text.length - 2) + 1;
        const walker = document.createTreeWalker(above, NodeFilter.SHOW_TEXT);
        let offset = 0, ruleStart = null, ruleEnd = null;
        for (let node; (node = walker.nextNode());) {
            const length = node.data.length;
            if (ruleStart === null && lineStart < offset + length) ruleStart = [node, lineStart - offset];
            if (ruleEnd === null && lineStart + 79 <= offset + length) ruleEnd = [node, lineStart + 79 - offset];
            offset += length;
        }
        const rule = document.createRange();
        rule.setStart(...ruleStart);
        rule.setEnd(...ruleEnd);
        const ruleBox = rule.getBoundingClientRect();
        const column = ruleBox.width / 79;
        return [...table.tBodies[0].rows].map((row) => {
            const box = row.getBoundingClientRect();
            const texts = [];
            for (const cell of row.cells) {
                const cellWalker = document.createTreeWalker(cell, NodeFilter.SHOW_TEXT);
                for (let node; (node = cellWalker.nextNode());) {
                    const range = document.createRange();
                    range.selectNodeContents(node);
                    texts.push({ text: cell.classList.contains("x") ? null : node.data,
                        column: Math.round((range.getBoundingClientRect().left - ruleBox.left) / column) });
                    if (cell.classList.contains("x")) break;
                }
            }
            return { left: (box.left - ruleBox.left) / column, width: box.width / column, texts };
        });
    });
}

// What differs between the pictures' rows and the text bulletin's: the first few of them.
function pictureRowsProblems(rows, expected) {
    const problems = [];
    if (rows.length !== expected.length) problems.push(`${rows.length} rows in the pictures, not ${expected.length}`);
    rows.forEach((row, i) => {
        const line = expected[i] ?? "";
        if (Math.abs(row.left) > 0.1 || Math.abs(row.width - 79) > 0.1) {
            problems.push(`row ${i + 1} spans columns ${row.left.toFixed(2)} to ${(row.left + row.width).toFixed(2)}, not 0 to 79`);
        }
        for (const { text, column } of row.texts) {
            const found = text === null ? column === 6 : line.substr(column, text.length) === text;
            if (!found) problems.push(`row ${i + 1}: "${text ?? "the name"}" at column ${column} of "${line}"`);
        }
    });
    return problems.slice(0, 5);
}

function sameNumbers(found, expected) {
    return found.length === expected.length && found.every((n, i) => n === expected[i]);
}

async function checkView(browser, page, view) {
    const problems = [];
    const tab = await openPage(browser, page.path, view, problems);
    try {
        const facts = await tab.evaluate(layoutFacts);
        if (!sameNumbers(facts.sections, page.sections)) {
            problems.push(`sections of nodes ${facts.sections.join(" ")}, not ${page.sections.join(" ")}`);
        }
        if (!sameNumbers(facts.tables, page.tables)) {
            problems.push(`tables of nodes ${facts.tables.join(" ")}, not ${page.tables.join(" ")}`);
        }
        if (facts.tablesShown !== page.tables.length) {
            problems.push(`${facts.tablesShown} of ${page.tables.length} tables shown`);
        }
        if (view === "desktop") {
            problems.push(...pictureRowsProblems(await tab.evaluate(pictureRows), textRows(page.text)));
        }
        if (view === "phone") {
            if (facts.viewportWidth !== views.phone.viewport.width) {
                problems.push(`a viewport ${facts.viewportWidth} px wide, not the phone's`);
            }
            for (const table of facts.wideTables) {
                problems.push(`the table of ${table.section} ends at ${table.right} px, beyond ${facts.viewportWidth}`);
            }
        }
        if (facts.scrollWidth > facts.viewportWidth || facts.bodyScrollWidth > facts.viewportWidth) {
            problems.push(`the page scrolls sideways: ${facts.scrollWidth} px wide in ${facts.viewportWidth}`);
        }
        // Every link within the page leads to an element of it; the night's news, with the
        // history, names its boards with links to their sections.
        const links = await tab.evaluate(() => {
            const inPage = [...document.querySelectorAll('a[href^="#"]')].map((a) => a.getAttribute("href"));
            const news = document.getElementById("news");
            return {
                broken: inPage.filter((href) => !document.getElementById(decodeURIComponent(href.slice(1)))),
                newsItems: news ? news.querySelectorAll("li").length : 0,
                newsLinks: news ? [...news.querySelectorAll("a")].map((a) => a.getAttribute("href")) : [],
            };
        });
        for (const href of links.broken.slice(0, 5)) problems.push(`the link ${href} leads nowhere on the page`);
        if (page.news && links.newsItems === 0) problems.push("no sentence in the night's news");
        if (!page.news && links.newsItems !== 0) problems.push("the night's news on a page without it");
        for (const href of links.newsLinks.filter((h) => !/^#node-[0-9]+$/.test(h)).slice(0, 5)) {
            problems.push(`the news links to ${href}, not a board's section`);
        }
        await tab.evaluate(axeSource);
        for (const violation of await tab.evaluate(axeViolations)) {
            if (violation.impact !== "serious" && violation.impact !== "critical") continue;
            const where = violation.nodes.map((node) => `\n    ${node.target}: ${node.summary}`);
            problems.push(`axe ${violation.impact} ${violation.id} (${violation.help}), ` +
                `${violation.count} elements:${where.join("")}`);
        }
    } finally {
        await tab.close();
    }
    return problems;
}

async function main() {
    const manifest = JSON.parse(readFileSync(process.argv[2], "utf8"));
    const browser = await launchBrowser(manifest.browser);
    let failed = false;
    try {
        const checks = manifest.pages.flatMap((page) => Object.keys(views).map((view) => ({ page, view })));
        // The largest pages first, so that the last tabs to finish are short ones.
        const order = [...checks.keys()].sort((a, b) => checks[b].page.tables.length - checks[a].page.tables.length);
        // A few tabs at a time: axe's walk of a full league's page is the slow part.
        const results = new Array(checks.length);
        let next = 0;
        const worker = async () => {
            while (next < checks.length) {
                const at = order[next++];
                const started = Date.now();
                results[at] = await checkView(browser, checks[at].page, checks[at].view);
                results[at].seconds = (Date.now() - started) / 1000;
            }
        };
        await Promise.all([worker(), worker(), worker(), worker()]);
        checks.forEach(({ page, view }, at) => {
            const problems = results[at];
            const status = problems.length === 0 ? "ok" : "FAILED";
            console.log(`${status}: ${page.name} (${page.sections.length} sections, ${page.tables.length} tables) ` +
                `on a ${view}, ${problems.seconds.toFixed(1)} s`);
            for (const problem of problems) console.log(`  ${problem}`);
            failed ||= problems.length > 0;
        });
    } finally {
        await browser.close();
    }
    process.exitCode = failed ? 1 : 0;
}

if (import.meta.url === `file://${process.argv[1]}`) await main();
