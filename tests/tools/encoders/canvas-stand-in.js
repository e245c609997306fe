// The encoder's image() draws its element on a canvas and reads the pixels back. Node has no
// canvas without a native build, and the fixtures need none: the "element" here is already the
// pixels ({ width, height, data } in RGBA), which this stand-in copies as they are.
'use strict';

function createCanvas(width, height) {
    const pixels = { width, height, data: new Uint8ClampedArray(width * height * 4).fill(255) };
    return {
        getContext() {
            return {
                drawImage(element) {
                    if (element.width !== width || element.height !== height)
                        throw new Error('the stand-in does not scale');
                    pixels.data.set(element.data);
                },
                getImageData() {
                    return pixels;
                },
            };
        },
    };
}

module.exports = { createCanvas };
