// Writes receipts from two ESC/POS encoders that nobody on this project wrote, as byte files that
// the renderer tests read, and receiptline's own SVG previews to check the pictures against by eye.
// Run once after `npm ci --ignore-scripts` (the canvas package's native build is not needed):
//   npm run make
'use strict';

const fs = require('fs');
const path = require('path');
const Module = require('module');

// esc-pos-encoder 2.x requires the native canvas package at load; it gets the stand-in instead.
const resolve = Module._resolveFilename;
Module._resolveFilename = function (request, ...rest) {
    if (request === 'canvas')
        return path.join(__dirname, 'canvas-stand-in.js');
    return resolve.call(this, request, ...rest);
};

const EscPosEncoder = require('esc-pos-encoder');
const receiptline = require('receiptline');

const out = path.join(__dirname, 'fixtures');
fs.mkdirSync(out, { recursive: true });
function write(name, bytes) {
    fs.writeFileSync(path.join(out, name), Buffer.from(bytes));
    console.log(`${name}: ${bytes.length} bytes`);
}

// A 64 x 48 picture: a frame, a diagonal and a filled square, RGBA.
function picture() {
    const width = 64, height = 48;
    const data = new Uint8ClampedArray(width * height * 4).fill(255);
    for (let y = 0; y < height; y++) {
        for (let x = 0; x < width; x++) {
            const ink = x < 2 || y < 2 || x >= width - 2 || y >= height - 2 || x === y ||
                (x >= 40 && x < 56 && y >= 16 && y < 32);
            if (ink)
                data.fill(0, (y * width + x) * 4, (y * width + x) * 4 + 3);
        }
    }
    return { width, height, data };
}

// The same receipt with the picture as ESC * columns (the encoder's default) and as GS v 0.
function encoderReceipt(imageMode) {
    return new EscPosEncoder({ imageMode })
        .initialize()
        .codepage('cp437').line('cp437: Caf\u00e9 cr\u00e8me \u00fc\u00f1 \u2500\u2500\u2550\u2550')
        .codepage('cp850').line('cp850: \u00c5ngstr\u00f6m \u00d8re \u00e3\u00f5')
        .codepage('windows1252').line('windows1252: \u20ac 12,50 \u00e0 la carte')
        .codepage('cp866').line('cp866: \u041f\u0440\u0438\u0432\u0435\u0442')
        .codepage('cp437')
        .bold(true).line('Bold').bold(false)
        .italic(true).line('Italic').italic(false)
        .underline(true).line('Underline').underline(false)
        .invert(true).line('Inverted').invert(false)
        .align('center').line('Centred').align('right').line('Right').align('left')
        .size('small').line('Small font').size('normal')
        .width(2).height(2).line('Big').width(1).height(1)
        .barcode('3130630574613', 'ean13', 60)
        .barcode('96385074', 'ean8', 60)
        .barcode('A40156B', 'codabar', 60)
        .barcode('ABC-123', 'code128', 60)
        .qrcode('https://example.com/r/1')
        .image(picture(), 64, 48, 'threshold')
        .newline()
        .cut()
        .encode();
}

write('esc-pos-encoder-column.bin', encoderReceipt('column'));
write('esc-pos-encoder-raster.bin', encoderReceipt('raster'));

const doc = `^^^RECEIPT

12/18/2026 10:00
-
ITEM | QTY| AMOUNT
Apple | 1| 1.00
Caf\u00e9 cr\u00e8me | 2| 7.00
Sm\u00f8rrebr\u00f8d | 1| 12.50
-
^TOTAL | ^20.50
"Thank you" |
|Right

{code:2012345678903;option:ean,hri}
{code:https://example.com/r/1;option:qrcode,4,l}
{code:ABC-123;option:code128,2,72,hri}
=
`;
for (const encoding of ['cp437', 'multilingual']) {
    const printer = { cpl: 48, encoding, command: 'escpos', cutting: true };
    write(`receiptline-${encoding}.bin`, Buffer.from(receiptline.transform(doc, printer), 'binary'));
    const svg = receiptline.transform(doc, { cpl: 48, encoding, command: 'svg' });
    fs.writeFileSync(path.join(out, `receiptline-${encoding}.svg`), svg);
}
fs.writeFileSync(path.join(out, 'receiptline.txt'), doc);
