// The page around the program: each run is one instance of the module (createVendrasil, from
// vendrasil.js, or from vendrasil-shared.js where the page has shared memory and so the
// published clock), with the embedded picture or with a picture the user chose or dropped, which
// is written to the module's file system and named on its command line, so that the program
// takes its own command-line path. The module reaches the page through Module.page (hooks
// below); the page hands it the canvas's pointer and key events through its exports.
'use strict';

(() => {
  const caption = document.getElementById('caption');
  const status = document.getElementById('status');
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('canvas');
  const chooser = document.getElementById('chooser');
  const closeControl = document.getElementById('close');

  // The program refuses a file past 64 MiB once it has read one byte more; no more is read.
  const mostPictureBytes = 64 * 1024 * 1024 + 1;
  const pictureFolder = '/pictures';

  // The browser's buttons bits (e.buttons) as X numbers them, which the runtime takes.
  const xButtonOfBit = new Map([[1, 1], [2, 3], [4, 2], [8, 8], [16, 9]]);
  const navigationKeys = ['Home', 'ArrowUp', 'PageUp', 'ArrowLeft', 'Clear', 'ArrowRight', 'End',
                          'ArrowDown', 'PageDown', 'Insert', 'Delete'];
  const namedCharacters = new Map([['Escape', 27], ['Enter', 13], ['Backspace', 8], ['Tab', 9]]);

  let current = null;  // the run on the page: {module, ended, exited}

  // The module for this page, loaded once: the one of shared memory where the page has it.
  const sharesMemory = pageSharesMemory();
  const moduleLoaded = new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = sharesMemory ? 'vendrasil-shared.js' : 'vendrasil.js';
    script.onload = resolve;
    script.onerror = () => reject(new Error(`${script.src} did not load`));
    document.body.append(script);
  });

  function setStatus(text, failure) {
    status.textContent = text;
    status.className = failure ? 'failure' : '';
  }

  // [kind, value] of a key as the runtime's VendrasilKeyPressed takes it, or null.
  function keyOf(event) {
    if (namedCharacters.has(event.key)) return [0, namedCharacters.get(event.key)];
    const functionKey = /^F([1-9]|1[0-2])$/.exec(event.key);
    if (functionKey) return [1, Number(functionKey[1])];
    const navigation = navigationKeys.indexOf(event.key);
    if (navigation >= 0) return [2, navigation];
    if ([...event.key].length === 1) return [0, event.key.codePointAt(0)];
    return null;
  }

  function modifiersOf(event) {
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0);
  }

  // The canvas's listeners for one run; removed when it ends.
  function listen(module) {
    let buttons = 0;
    const at = event => [Math.floor(event.offsetX), Math.floor(event.offsetY)];
    // Presses and releases from the change of e.buttons, so that a second button pressed
    // while one is held (which fires no pointerdown) is seen too.
    const noteButtons = event => {
      const [x, y] = at(event);
      const now = event.buttons;
      for (const [bit, xButton] of xButtonOfBit) {
        if ((now & bit) && !(buttons & bit)) module._VendrasilButtonPressed(xButton, x, y);
        if (!(now & bit) && (buttons & bit)) module._VendrasilButtonReleased(xButton, x, y);
      }
      buttons = now;
    };
    const handlers = {
      pointerenter: event => module._VendrasilPointerEntered(...at(event)),
      pointerleave: event => {
        noteButtons(event);
        module._VendrasilPointerLeft(...at(event));
      },
      pointermove: event => {
        module._VendrasilPointerMoved(...at(event));
        noteButtons(event);
      },
      pointerdown: event => {
        module._VendrasilPointerMoved(...at(event));
        noteButtons(event);
        event.preventDefault();
      },
      pointerup: noteButtons,
      pointercancel: event => {
        buttons = event.buttons;
        noteButtons({offsetX: event.offsetX, offsetY: event.offsetY, buttons: 0});
        module._VendrasilPointerLeft(...at(event));
      },
      wheel: event => {
        const [x, y] = at(event);
        const xButton = event.deltaY < 0 ? 4 : 5;
        module._VendrasilButtonPressed(xButton, x, y);
        module._VendrasilButtonReleased(xButton, x, y);
        event.preventDefault();
      },
      contextmenu: event => event.preventDefault(),
    };
    const windowHandlers = {
      keydown: event => {
        const key = keyOf(event);
        if (key) module._VendrasilKeyPressed(key[0], key[1], modifiersOf(event), event.repeat ? 1 : 0);
      },
      keyup: event => {
        const key = keyOf(event);
        if (key) module._VendrasilKeyReleased(key[0], key[1], modifiersOf(event));
      },
      focus: () => module._VendrasilFocusChanged(1),
      blur: () => module._VendrasilFocusChanged(0),
    };
    for (const [name, handler] of Object.entries(handlers)) {
      canvas.addEventListener(name, handler, {passive: false});
    }
    for (const [name, handler] of Object.entries(windowHandlers)) {
      window.addEventListener(name, handler);
    }
    return () => {
      for (const [name, handler] of Object.entries(handlers)) {
        canvas.removeEventListener(name, handler);
      }
      for (const [name, handler] of Object.entries(windowHandlers)) {
        window.removeEventListener(name, handler);
      }
    };
  }

  // What the module calls (platform/web/window/page_calls.cpp).
  function hooksFor(run) {
    let context = null;
    let image = null;
    let pixels = null;
    let stopListening = () => {};
    return {
      openCanvas(width, height) {
        // Replaced before its module could take the request: it ends at its first frame,
        // showing nothing. Closed that early: at its first frame too.
        if (run.replaced) {
          run.module._VendrasilCloseRequested();
          return;
        }
        if (run.closeWanted) run.module._VendrasilCloseRequested();
        canvas.width = width;
        canvas.height = height;
        canvas.style.width = `${width}px`;
        canvas.style.height = `${height}px`;
        context = canvas.getContext('2d', {alpha: false});
        context.fillStyle = '#000';
        context.fillRect(0, 0, width, height);
        stopListening = listen(run.module);
        setStatus('Drop a picture on the page, or open one, to see it in particles.');
        closeControl.disabled = false;
      },
      setCaption(text) {
        if (run.replaced) return;
        caption.textContent = text;
        document.title = text;
      },
      // An ImageData over the module's own memory, remade only when that memory has grown
      // (which replaces its buffer) or the pixels moved: putImageData copies straight from it.
      // It takes no view of shared memory: the pixels of the module of shared memory are
      // copied into an ImageData of the page's own first.
      present(heap, address, width, height) {
        if (run.replaced) return;
        if (!pixels || pixels.buffer !== heap.buffer || pixels.byteOffset !== address ||
            image.width !== width || image.height !== height) {
          pixels = new Uint8ClampedArray(heap.buffer, address, width * height * 4);
          image = sharesMemory ? new ImageData(width, height) : new ImageData(pixels, width, height);
        }
        if (sharesMemory) image.data.set(pixels);
        context.putImageData(image, 0, 0);
      },
      showFailure(line) {
        run.failed = true;
        if (run.replaced) return;
        setStatus(line, true);
      },
      end(code) {
        stopListening();
        closeControl.disabled = true;
        image = null;
        pixels = null;
        if (!run.failed && !run.replaced) setStatus(code === 0 ? 'The program ended.' : `The program ended (status ${code}).`);
      },
      // The canvas may take the whole stage below the caption and the status line.
      room() {
        return {width: stage.clientWidth, height: stage.clientHeight};
      },
    };
  }

  // Starts the published clock of a run of the module of shared memory, in its memory, and
  // holds the run back until the clock has its first reading.
  function publishClockOf(run, module) {
    module.addRunDependency('published clock');
    const address = module._PublishedClockAddress();
    startPublishedClock('clock_worker.js', module.wasmMemory.buffer, address).then(started => {
      if (!started) {
        run.failed = true;
        setStatus('The program could not start: the page\'s clock did not start.', true);
        run.ended();
        return;
      }
      run.published = started;
      module.removeRunDependency('published clock');
    });
  }

  // A new run of the module; picture is null for the embedded one, or {name, bytes}. The
  // run has a published clock of its own, where the page shares memory, until it ends.
  async function start(picture) {
    canvas.width = 0;
    canvas.height = 0;
    canvas.style.width = '0';
    canvas.style.height = '0';
    closeControl.disabled = true;
    caption.textContent = 'Vendrasil';
    document.title = 'Vendrasil';
    setStatus(picture ? `Opening ${picture.name}\u2026` : 'Loading\u2026');
    const run = {failed: false, module: {}, published: null};
    run.exited = new Promise(resolve => {
      run.ended = () => {
        if (run.published) run.published.stop();
        resolve();
      };
    });
    current = run;
    try {
      await moduleLoaded;
    } catch (error) {
      setStatus(`The program could not start: ${error.message}.`, true);
      run.ended();
      return;
    }
    if (run.replaced) {
      run.ended();
      return;
    }
    const config = {
      arguments: picture ? ['--', picture.name] : [],
      print: text => console.log(text),
      printErr: text => (run.failed ? console.warn : console.error)(text),
      preRun: [module => {
        if (sharesMemory) publishClockOf(run, module);
        if (!picture) return;
        module.FS.mkdir(pictureFolder);
        module.FS.writeFile(`${pictureFolder}/${picture.name}`, picture.bytes);
        module.FS.chdir(pictureFolder);
      }],
      onRuntimeInitialized: () => { run.ready = true; },
      onExit: () => run.ended(),
      onAbort: what => {
        setStatus(`The program stopped: ${what}`, true);
        run.ended();
      },
    };
    run.module = config;
    config.page = hooksFor(run);
    createVendrasil(config);
  }

  // The close request of the page's control, or of a new picture: taken by the module once
  // its runtime is up, else when it opens its canvas.
  function requestClose(run) {
    if (run.ready) {
      run.module._VendrasilCloseRequested();
    } else {
      run.closeWanted = true;
    }
  }

  // Ends the run on the page, if it still runs, and starts one with the file's bytes. From the
  // choice on, the page shows nothing more of the run it replaces.
  async function replaceRun(file) {
    const replaced = current;
    if (replaced) replaced.replaced = true;
    caption.textContent = 'Vendrasil';
    document.title = 'Vendrasil';
    const bytes = new Uint8Array(await file.slice(0, mostPictureBytes).arrayBuffer());
    const name = file.name.replace(/\//g, '_') || 'picture';
    if (replaced) {
      requestClose(replaced);
      await replaced.exited;
    }
    await start({name, bytes});
  }

  // One picture after the other, in the order they were chosen: each replaces the run the one
  // before started.
  let opening = Promise.resolve();
  function open(file) {
    opening = opening.then(() => replaceRun(file));
  }

  chooser.addEventListener('change', () => {
    if (chooser.files.length > 0) open(chooser.files[0]);
    chooser.value = '';
  });
  closeControl.addEventListener('click', () => {
    if (current) requestClose(current);
  });
  document.addEventListener('dragover', event => {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  document.addEventListener('drop', event => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    const files = event.dataTransfer ? event.dataTransfer.files : [];
    if (files.length > 0) open(files[0]);
  });

  start(null);
})();
