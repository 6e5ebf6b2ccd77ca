// Loads each web page in one headless Chromium as a caller would: at a desktop's 1280 x 900, at
// 400 % zoom of it (320 CSS px at device scale 4), and as phones 390, 360 and 320 px wide (touch,
// device scale 2); fails on what a caller would meet: a browser error, a node's section or table
// missing, a table or the page wider than the screen, a figure of a node's table cut off or
// hidden, a node's table that a screen reader no longer reads as a table, a keyboard stop that is
// hidden from a screen reader or has no name, a first stop other than the link to the index, an
// axe-core violation of any WCAG 2.2 A or AA rule (target-size among them), or a printout (Letter)
// over 150 pages or whose first page does not start the standings, or a DOM of 100,000 nodes or
// more (its elements, texts and comments). It records each page's DOM size and its layout time
// on the 390 px phone with the CPU slowed 4x (a budget of 1 s, reported, never asserted: timings
// vary from machine to machine).
//
//   node check_pages.mjs MANIFEST
//
// MANIFEST is JSON: { "browser": PATH, "pages": [{ "name", "path", "text", "sections": [N, ...],
// "tables": [N, ...] }] }, the text bulletin beside the page and the node numbers of every
// section and of those with a table, as the text bulletin gives them. On the desktop, where a
// node's table is its picture's rows, every figure must stand in the column where the text
// bulletin's row has it. Node modules are found beside this file's installed copy
// (NODE_PATH does not reach ES modules): the caller passes their directory as CHECKERS.
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import { createRequire } from "node:module";
import path from "node:path";

const checkers = process.env.CHECKERS;
if (!checkers) throw new Error("CHECKERS must name the directory of the installed node modules");
const require = createRequire(path.join(checkers, "package.json"));
const puppeteer = require("puppeteer-core");
const axeSource = readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");

const phoneAgent = "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) " +
    "Chrome/120.0.0.0 Mobile Safari/537.36";
const phone = (width) => ({
    viewport: { width, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
    userAgent: phoneAgent,
});
export const views = {
    desktop: { viewport: { width: 1280, height: 900 } },
    // The desktop's window at 400 % zoom: a quarter of its CSS pixels, each four device pixels.
    zoom400: { viewport: { width: 320, height: 225, deviceScaleFactor: 4 } },
    phone: phone(390),
    phone360: phone(360),
    phone320: phone(320),
};
// What each view checks beyond the layout: the keyboard's order, axe's rules, print, the budget.
// axe walks the full leagues' pages on the desktop alone: their markup is of the same kinds as
// the smaller pages', which it walks at 320 px too.
const keyboardViews = new Set(["desktop", "phone320"]);
const axeViews = new Set(["desktop", "phone320"]);
const kLargestPageForEveryAxeView = 50000;  // DOM nodes
const printView = "desktop";
const budgetView = "phone";
const kMostPrintedPages = 150;
const kMostDomNodes = 99999;

export async function launchBrowser(executablePath) {
    const args = ["--disable-gpu", "--no-first-run", "--disable-background-networking", "--disable-component-update",
        "--disable-sync", "--font-render-hinting=none"];
    // The sandbox needs a user namespace that root in a container does not get.
    if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
    // axe-core's walk of a full league's page takes minutes on a busy machine.
    return puppeteer.launch({ executablePath, headless: true, args, protocolTimeout: 900000 });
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
        // Cells of the nodes' tables that show less than their text, or past the screen's edge.
        cutCells: [...document.querySelectorAll("section[id^='node-'] table tbody :is(td, th)")]
            .filter((cell) => {
                const box = cell.getBoundingClientRect();
                return box.width === 0 || box.right > width + 0.5 || box.left < -0.5 ||
                    cell.scrollWidth > cell.clientWidth + 1;
            })
            .slice(0, 3)
            .map((cell) => `${cell.closest("section").id} "${cell.textContent}"`),
        // Elements that scroll: each would be a keyboard stop of its own in Chromium.
        scrollers: [...document.querySelectorAll("body *")]
            .filter((element) => {
                const style = getComputedStyle(element);
                const scrolls = (axis) => ["auto", "scroll"].includes(style[`overflow${axis}`]);
                return (scrolls("X") && element.scrollWidth > element.clientWidth) ||
                    (scrolls("Y") && element.scrollHeight > element.clientHeight);
            })
            .slice(0, 3)
            .map((element) => `${element.tagName} in ${element.closest("[id]")?.id ?? "the page"}`),
        domNodes: document.querySelectorAll("*").length +
            (() => {
                let texts = 0;
                const walker = document.createTreeWalker(document, NodeFilter.SHOW_TEXT | NodeFilter.SHOW_COMMENT);
                while (walker.nextNode()) ++texts;
                return texts;
            })(),
    };
}

// The keyboard's stops: every element that takes focus in the DOM's order (links, the index's
// fold, anything with a tabindex, and every element that scrolls, which Chromium makes a stop),
// with whether it or an ancestor is hidden from a screen reader, and its name as its text gives
// it; and the first stops that Tab really reaches from the top, which must be the first of those.
const kTabPresses = 40;

function focusableElements() {
    const scrolls = (element) => {
        const style = getComputedStyle(element);
        const on = (axis) => ["auto", "scroll"].includes(style[`overflow${axis}`]);
        return (on("X") && element.scrollWidth > element.clientWidth) ||
            (on("Y") && element.scrollHeight > element.clientHeight);
    };
    return [...document.querySelectorAll("body *")]
        .filter((element) => element.matches("a[href], summary, [tabindex]:not([tabindex='-1'])") || scrolls(element))
        .filter((element) => element.getClientRects().length > 0)
        .map((element) => ({
            tag: element.tagName.toLowerCase(), href: element.getAttribute("href"),
            hidden: element.closest("[aria-hidden='true']") !== null,
            name: (element.getAttribute("aria-label") ?? element.textContent).trim(),
        }));
}

async function keyboardStops(tab) {
    const stops = await tab.evaluate(focusableElements);
    const pressed = [];
    await tab.evaluate(() => document.activeElement?.blur());
    for (let press = 0; press < Math.min(kTabPresses, stops.length); ++press) {
        await tab.keyboard.press("Tab");
        pressed.push(await tab.evaluate(() => {
            const element = document.activeElement;
            return element && element !== document.body ? (element.getAttribute("href") ?? element.tagName) : null;
        }));
    }
    return { stops, pressed };
}

function keyboardProblems({ stops, pressed }) {
    const problems = [];
    if (stops.length === 0) return ["no keyboard stop"];
    if (stops[0].href !== "#nodes") problems.push(`the first keyboard stop is ${stops[0].tag} ${stops[0].name}, not the link to the index`);
    const expected = stops.slice(0, pressed.length).map((stop) => stop.href ?? stop.tag.toUpperCase());
    if (pressed.join(" ") !== expected.join(" ")) {
        problems.push(`Tab goes ${pressed.slice(0, 8).join(" ")} ..., not ${expected.slice(0, 8).join(" ")} ...`);
    }
    const hidden = stops.filter((stop) => stop.hidden);
    if (hidden.length > 0) problems.push(`${hidden.length} keyboard stops hidden from a screen reader, the first a ${hidden[0].tag}`);
    const unnamed = stops.filter((stop) => stop.name === "");
    if (unnamed.length > 0) problems.push(`${unnamed.length} keyboard stops without a name, the first a ${unnamed[0].tag}`);
    const other = stops.filter((stop) => !["a", "summary"].includes(stop.tag));
    if (other.length > 0) problems.push(`${other.length} keyboard stops on neither a link nor the index's fold, the first a ${other[0].tag}`);
    return problems;
}

// The roles a screen reader meets in the first node's table: a table of rows, with headers.
async function tableRoles(tab) {
    const table = await tab.$("section[id^='node-'] table");
    if (!table) return null;
    // On the screen, where the section is laid out.
    await table.evaluate((element) => element.scrollIntoView());
    await tab.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const tree = await tab.accessibility.snapshot({ root: table, interestingOnly: false });
    const roles = new Set();
    const walk = (node) => {
        roles.add(node.role);
        for (const child of node.children ?? []) walk(child);
    };
    if (tree) walk(tree);
    return { role: tree?.role, roles: [...roles] };
}

// The page printed to Letter paper: its pages, and the text of the first.
async function printed(tab) {
    const scratch = mkdtempSync(path.join(os.tmpdir(), "quiven-print-"));
    try {
        const pdf = path.join(scratch, "page.pdf");
        writeFileSync(pdf, await tab.pdf({ format: "letter", timeout: 120000 }));
        const info = spawnSync("pdfinfo", [pdf], { encoding: "utf8" });
        const first = spawnSync("pdftotext", ["-f", "1", "-l", "1", "-layout", pdf, "-"], { encoding: "utf8" });
        if (info.status !== 0 || first.status !== 0) return { error: `pdfinfo or pdftotext failed: ${info.stderr}${first.stderr}` };
        return { pages: Number(/^Pages:\s+(\d+)/m.exec(info.stdout)?.[1]), firstPage: first.stdout };
    } finally {
        rmSync(scratch, { recursive: true, force: true });
    }
}

// The layout's time when the page loads on a phone whose CPU is four times slower.
async function slowLayoutSeconds(tab) {
    const session = await tab.createCDPSession();
    await session.send("Performance.enable");
    await session.send("Emulation.setCPUThrottlingRate", { rate: 4 });
    await tab.reload({ waitUntil: "load", timeout: 120000 });
    const { metrics } = await session.send("Performance.getMetrics");
    await session.send("Emulation.setCPUThrottlingRate", { rate: 1 });
    await session.detach();
    return metrics.find((metric) => metric.name === "LayoutDuration")?.value ?? NaN;
}

// axe-core's violations on the page, every rule over the whole page but one: the colour
// contrast rule measures each element with text, some 120,000 in a full league's page, nearly
// all of them in the pictures' runs of one colour. What it measures comes from an element's tag,
// classes and colour attributes and its parent's (the style sheet selects nothing else), so
// it skips each section whose elements are all of kinds that an earlier section has shown.
async function axeViolations() {
    // Every rule of WCAG 2.0, 2.1 and 2.2 at levels A and AA, target-size (off by default) among them.
    const wcag = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22a", "wcag22aa"];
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
    // Every rule axe runs by default, and each of those WCAG rules whether on by default or not.
    const rules = { "color-contrast": { enabled: false } };
    for (const rule of window.axe.getRules(wcag)) if (rule.ruleId !== "color-contrast") rules[rule.ruleId] = { enabled: true };
    const others = await window.axe.run(document, { ...options, rules });
    const contrast = await window.axe.run({ include: [document], exclude: repeated },
        { ...options, runOnly: { type: "rule", values: ["color-contrast"] } });
    return [...others.violations, ...contrast.violations].map((violation) => ({
        id: violation.id, impact: violation.impact, help: violation.help, count: violation.nodes.length,
        wcag: violation.tags.some((tag) => wcag.includes(tag)),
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
    const figures = {};
    const tab = await openPage(browser, page.path, view, problems);
    try {
        const facts = await tab.evaluate(layoutFacts);
        figures.domNodes = facts.domNodes;
        if (facts.domNodes > kMostDomNodes) problems.push(`${facts.domNodes} DOM nodes, over ${kMostDomNodes}`);
        if (!sameNumbers(facts.sections, page.sections)) {
            problems.push(`sections of nodes ${facts.sections.join(" ")}, not ${page.sections.join(" ")}`);
        }
        if (!sameNumbers(facts.tables, page.tables)) {
            problems.push(`tables of nodes ${facts.tables.join(" ")}, not ${page.tables.join(" ")}`);
        }
        if (facts.tablesShown !== page.tables.length) {
            problems.push(`${facts.tablesShown} of ${page.tables.length} tables shown`);
        }
        if (facts.viewportWidth !== views[view].viewport.width) {
            problems.push(`a viewport ${facts.viewportWidth} px wide, not ${views[view].viewport.width}`);
        }
        if (view === "desktop") {
            problems.push(...pictureRowsProblems(await tab.evaluate(pictureRows), textRows(page.text)));
        }
        for (const table of facts.wideTables) {
            problems.push(`the table of ${table.section} ends at ${table.right} px, beyond ${facts.viewportWidth}`);
        }
        for (const cell of facts.cutCells) problems.push(`a figure cut off or hidden: ${cell}`);
        for (const scroller of facts.scrollers) problems.push(`an element that scrolls: ${scroller}`);
        if (facts.scrollWidth > facts.viewportWidth || facts.bodyScrollWidth > facts.viewportWidth) {
            problems.push(`the page scrolls sideways: ${facts.scrollWidth} px wide in ${facts.viewportWidth}`);
        }
        if (page.tables.length > 0 && view === "phone320") {
            const roles = await tableRoles(tab);
            const needed = ["table", "row", "columnheader", "rowheader", "cell"];
            if (!roles || roles.role !== "table" || !needed.every((role) => roles.roles.includes(role))) {
                problems.push(`a node's table reads as ${JSON.stringify(roles)}, not a table of rows and headers`);
            }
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
        if (keyboardViews.has(view)) {
            const keyboard = await keyboardStops(tab);
            figures.keyboardStops = keyboard.stops.length;
            problems.push(...keyboardProblems(keyboard));
        }
        if (axeViews.has(view) && (view === "desktop" || facts.domNodes <= kLargestPageForEveryAxeView)) {
            await tab.evaluate(axeSource);
            for (const violation of await tab.evaluate(axeViolations)) {
                if (!violation.wcag && violation.impact !== "serious" && violation.impact !== "critical") continue;
                const where = violation.nodes.map((node) => `\n    ${node.target}: ${node.summary}`);
                problems.push(`axe ${violation.impact} ${violation.id} (${violation.help}), ` +
                    `${violation.count} elements:${where.join("")}`);
            }
        }
        if (view === printView) {
            const paper = await printed(tab);
            if (paper.error) {
                problems.push(paper.error);
            } else {
                figures.printedPages = paper.pages;
                if (!(paper.pages <= kMostPrintedPages)) problems.push(`${paper.pages} printed pages, over ${kMostPrintedPages}`);
                if (!paper.firstPage.includes("League standings") || !paper.firstPage.includes("top 25 empires") &&
                    !paper.firstPage.includes("No empires in the league tonight")) {
                    problems.push(`the first printed page does not start the standings:\n${paper.firstPage.slice(0, 400)}`);
                }
            }
        }
        if (view === budgetView) figures.layoutSeconds = await slowLayoutSeconds(tab);
    } finally {
        await tab.close();
    }
    problems.figures = figures;
    return problems;
}

// The figures a view recorded, and where they pass a budget.
function figuresLine({ domNodes, keyboardStops, printedPages, layoutSeconds }) {
    if (domNodes === undefined) return "no figures";
    const parts = [`${domNodes} DOM nodes`];
    if (keyboardStops !== undefined) parts.push(`${keyboardStops} keyboard stops`);
    if (printedPages !== undefined) parts.push(`${printedPages} Letter pages`);
    if (layoutSeconds !== undefined) {
        parts.push(`layout ${layoutSeconds.toFixed(2)} s at 4x CPU${layoutSeconds > 1 ? " (over the budget of 1 s)" : ""}`);
    }
    return parts.join(", ");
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
                try {
                    results[at] = await checkView(browser, checks[at].page, checks[at].view);
                } catch (error) {
                    results[at] = [`the check stopped: ${error.message}`];
                    results[at].figures = {};
                }
                results[at].seconds = (Date.now() - started) / 1000;
            }
        };
        await Promise.all([worker(), worker(), worker(), worker()]);
        checks.forEach(({ page, view }, at) => {
            const problems = results[at];
            const status = problems.length === 0 ? "ok" : "FAILED";
            console.log(`${status}: ${page.name} (${page.sections.length} sections, ${page.tables.length} tables) ` +
                `on ${view}, ${problems.seconds.toFixed(1)} s: ${figuresLine(problems.figures)}`);
            for (const problem of problems) console.log(`  ${problem}`);
            failed ||= problems.length > 0;
        });
    } finally {
        await browser.close();
    }
    process.exitCode = failed ? 1 : 0;
}

if (import.meta.url === `file://${process.argv[1]}`) await main();
