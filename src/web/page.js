// The page's script: it draws the form's texts from the conversion core and routes every edit
// of the six fields through it, as the windows do. A typed character (and backspace) is put to
// the core before the field applies it; every other edit (paste, cut, Delete, undo and redo,
// drag and drop, an input method's or an autocorrection's commit) is put to it with the text
// before and after it, and stands only if the core says so. The core also writes the other five
// fields and names the fault that stops an update; the page shows the error box for it.
'use strict';
(function () {
  const fields = Array.from(document.querySelectorAll('#Panel1 input'));
  const box = document.getElementById('box');
  const menu = document.getElementById('PopupMenu1');
  const encoder = new TextDecoder('utf-8');
  let core = null;
  let broken = false;
  let failureText = 'Unknown failure.';
  let boxCaption = '';
  let helpText = '';
  // The field that had the focus last, for the minus key and for the focus after a box.
  let lastField = fields[0];

  const unitOf = (field) => Number(field.dataset.unit);

  // ---- the core's texts and buffer ----
  function coreString(pointer) {
    const heap = core.HEAPU8;
    let end = pointer;
    while (heap[end] !== 0) end++;
    return encoder.decode(heap.subarray(pointer, end));
  }
  // The core's bytes of a field, one character each (Latin-1).
  function fieldString(u) {
    const pointer = core._rf_text(u);
    const length = core._rf_text_length(u);
    const bytes = core.HEAPU8.subarray(pointer, pointer + length);
    let text = '';
    for (let i = 0; i < bytes.length; i += 4096) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 4096));
    }
    return text;
  }
  // Writes the texts one after the other into the core's buffer.
  function putTexts(...texts) {
    let total = 0;
    for (const t of texts) total += t.length;
    const start = core._rf_buffer(total) >> 1;
    const heap = core.HEAPU16;  // after the buffer call, which may grow the memory
    let at = start;
    for (const t of texts) {
      for (let i = 0; i < t.length; i++) heap[at++] = t.charCodeAt(i);
    }
  }

  // ---- undo and redo, per field ----
  // A field's history: the states its own edits left, with runs of typed characters and runs of
  // backspaces each one step. The program's writes into a field clear its history.
  const histories = fields.map((f) => newHistory(f.value));
  function newHistory(value) {
    return { states: [{ value, start: 0, end: 0 }], index: 0, run: null, caret: -1 };
  }
  function record(field, run) {
    const h = histories[unitOf(field)];
    const state = { value: field.value, start: field.selectionStart, end: field.selectionEnd };
    h.states.length = h.index + 1;
    const continues = run !== null && h.run === run && h.caret === h.before;
    if (continues && h.index > 0) {
      h.states[h.index] = state;
    } else {
      h.states.push(state);
      h.index++;
    }
    h.run = run;
    h.caret = state.start;
  }
  function noteCaret(field) {
    histories[unitOf(field)].before = field.selectionStart;
  }
  function stepHistory(field, step) {
    const h = histories[unitOf(field)];
    const target = h.states[h.index + step];
    if (target === undefined) return;
    const outcome = judge(field, target.value);
    if (!(outcome & 1)) return;
    h.index += step;
    h.run = null;
    field.value = target.value;
    field.setSelectionRange(target.start, target.end);
  }

  // ---- updates ----
  // Takes the texts the core wrote into the other fields.
  function takeWritten() {
    const written = core._rf_written();
    for (let u = 0; u < fields.length; u++) {
      if (!(written & (1 << u))) continue;
      const field = fields[u];
      field.value = fieldString(u);
      // A written number shows from its first digit.
      if (document.activeElement !== field) field.setSelectionRange(0, 0);
      histories[u] = newHistory(field.value);
    }
  }
  function afterUpdate(outcome) {
    takeWritten();
    if (outcome >> 2) showBox(true, coreString(core._rf_box_text(outcome)));
  }

  // Characters typed into `field`, one after the other at its caret; a fault ends the run.
  function typeCharacters(field, data) {
    const u = unitOf(field);
    for (let i = 0; i < data.length; i++) {
      const value = field.value;
      const start = field.selectionStart;
      const end = field.selectionEnd;
      putTexts(value);
      core._rf_set_text(u, value.length);
      const code = data.charCodeAt(i);
      noteCaret(field);
      const outcome = core._rf_type_key(u, code, start, end - start);
      takeWritten();
      if (outcome & 1) {
        if (code === 8) {
          const from = end > start ? start : Math.max(0, start - 1);
          field.value = value.slice(0, from) + value.slice(end);
          field.setSelectionRange(from, from);
        } else {
          field.value = value.slice(0, start) + data[i] + value.slice(end);
          field.setSelectionRange(start + 1, start + 1);
        }
        if (value !== field.value) record(field, code === 8 ? 'back' : 'type');
      }
      if (outcome >> 2) {
        showBox(true, coreString(core._rf_box_text(outcome)));
        return;
      }
    }
  }

  // Whether `field` may go from its present text to `candidate`; the others are rewritten.
  function judge(field, candidate, present = field.value) {
    putTexts(present, candidate);
    const outcome = core._rf_edit(unitOf(field), present.length, candidate.length);
    afterUpdate(outcome);
    return outcome;
  }

  // An edit the page makes itself: the selection replaced by `text`.
  function replaceSelection(field, text) {
    const value = field.value;
    const start = field.selectionStart;
    const end = field.selectionEnd;
    const candidate = value.slice(0, start) + text + value.slice(end);
    if (candidate === value) return;
    if (judge(field, candidate) & 1) {
      field.value = candidate;
      field.setSelectionRange(start + text.length, start + text.length);
      record(field, null);
    }
  }

  // An edit the browser made (a drop, Delete, a word deleted, a commit): taken back unless the
  // core lets it stand.
  const before = new Map();
  function capture(field) {
    before.set(field, { value: field.value, start: field.selectionStart, end: field.selectionEnd });
  }
  function judgeMade(field) {
    const was = before.get(field);
    before.delete(field);
    if (was === undefined || field.value === was.value) return;
    if (judge(field, field.value, was.value) & 1) {
      record(field, null);
    } else {
      field.value = was.value;
      field.setSelectionRange(was.start, was.end);
    }
  }

  // ---- boxes and the menu ----
  let boxReturn = null;
  function showBox(stop, text) {
    if (box.open) return;
    const focused = fields.includes(document.activeElement) ? document.activeElement : lastField;
    boxReturn = { field: focused, start: focused.selectionStart, end: focused.selectionEnd,
      direction: focused.selectionDirection };
    box.classList.toggle('stop', stop);
    box.setAttribute('role', stop ? 'alertdialog' : 'dialog');
    document.getElementById('box-icon').textContent = stop ? '\u00d7' : '';
    document.getElementById('box-caption').textContent = boxCaption;
    document.getElementById('box-text').textContent = text;
    box.showModal();
    document.getElementById('box-ok').focus();
  }
  // Closing the box gives the focus back to the field at once, with its caret and selection,
  // before the next key can arrive (the dialog's own close event comes a task later).
  function closeBox() {
    if (box.open) box.close();
    const r = boxReturn;
    boxReturn = null;
    if (r === null) return;
    r.field.focus({ preventScroll: true });
    r.field.setSelectionRange(r.start, r.end, r.direction);
  }
  document.getElementById('box-ok').addEventListener('click', (e) => {
    e.preventDefault();
    closeBox();
  });
  box.addEventListener('cancel', (e) => {
    e.preventDefault();
    closeBox();
  });
  // A box closed otherwise; the event of a box closed above may come once the next is open.
  box.addEventListener('close', () => {
    if (!box.open) closeBox();
  });
  function showHelp() {
    hideMenu();
    showBox(false, helpText);
  }
  function hideMenu() {
    if (menu.hidden) return;
    menu.hidden = true;
  }

  // Everything the page does for an event runs here: a failure shows the error box with the
  // failure text, never the raw exception.
  function guarded(handler) {
    return function (event) {
      try {
        if (core === null || broken) {
          if (event.cancelable && event.type !== 'keydown') event.preventDefault();
          return;
        }
        handler.call(this, event);
      } catch (failure) {
        if (event.cancelable) event.preventDefault();
        if (failure instanceof WebAssembly.RuntimeError || core === null) broken = true;
        try {
          if (broken) fields.forEach((f) => { f.readOnly = true; });
          showBox(true, failureText);
        } catch (ignored) {
          // Nothing more can be shown.
        }
      }
    };
  }

  // ---- the fields' events ----
  const judgedByTheCore = new Set(['insertText', 'deleteContentBackward', 'historyUndo',
    'historyRedo']);
  for (const field of fields) {
    field.addEventListener('focus', () => { lastField = field; });
    field.addEventListener('keydown', guarded((e) => {
      const command = (e.ctrlKey || e.metaKey) && !e.altKey;
      const key = e.key.length === 1 ? e.key.toLowerCase() : e.key;
      if (command && key === 'z') {
        e.preventDefault();
        stepHistory(field, e.shiftKey ? 1 : -1);
      } else if (command && key === 'y' && !e.shiftKey) {
        e.preventDefault();
        stepHistory(field, 1);
      } else if (e.code === 'NumpadDecimal' && (e.key === '.' || e.key === ',')) {
        // The keypad's decimal key types the separator in force.
        e.preventDefault();
        typeCharacters(field, String.fromCharCode(core._rf_separator()));
      }
    }));
    field.addEventListener('beforeinput', guarded((e) => {
      if (e.isComposing || e.inputType === 'insertCompositionText') {
        if (!before.has(field)) capture(field);
        return;
      }
      if (judgedByTheCore.has(e.inputType)) {
        e.preventDefault();
        if (e.inputType === 'insertText') {
          typeCharacters(field, e.data === null ? '' : e.data);
        } else if (e.inputType === 'deleteContentBackward') {
          typeCharacters(field, '\b');
        } else {
          stepHistory(field, e.inputType === 'historyUndo' ? -1 : 1);
        }
        return;
      }
      capture(field);
    }));
    field.addEventListener('input', guarded((e) => {
      if (e.isComposing) return;
      judgeMade(field);
    }));
    field.addEventListener('compositionstart', guarded(() => { capture(field); }));
    field.addEventListener('compositionend', guarded(() => { judgeMade(field); }));
    field.addEventListener('paste', guarded((e) => {
      e.preventDefault();
      const data = e.clipboardData;
      replaceSelection(field, data === null ? '' : data.getData('text/plain'));
    }));
    field.addEventListener('cut', guarded((e) => {
      e.preventDefault();
      const start = field.selectionStart;
      const end = field.selectionEnd;
      if (end <= start) return;
      if (e.clipboardData !== null) e.clipboardData.setData('text/plain', field.value.slice(start, end));
      replaceSelection(field, '');
    }));
    // A drag from a field copies: a move would change its source before the drop is judged.
    field.addEventListener('dragstart', (e) => {
      if (e.dataTransfer !== null) e.dataTransfer.effectAllowed = 'copy';
    });
  }

  // ---- help: the control, F1 and the context menu ----
  const helpButton = document.getElementById('help');
  helpButton.addEventListener('click', guarded(showHelp));
  document.getElementById('N1').addEventListener('click', guarded(showHelp));
  document.addEventListener('keydown', guarded((e) => {
    if (e.key === 'F1' && !box.open) {
      e.preventDefault();
      showHelp();
    } else if (e.key === 'Escape' && !menu.hidden) {
      hideMenu();
      lastField.focus();
    }
  }));
  document.getElementById('Panel1').addEventListener('contextmenu', guarded((e) => {
    if (fields.includes(e.target)) return;  // a field keeps the browser's editing menu
    e.preventDefault();
    menu.hidden = false;
    const x = Math.min(e.clientX, window.innerWidth - menu.offsetWidth);
    const y = Math.min(e.clientY, window.innerHeight - menu.offsetHeight);
    menu.style.left = Math.max(0, x) + 'px';
    menu.style.top = Math.max(0, y) + 'px';
    document.getElementById('N1').focus();
  }));
  document.addEventListener('pointerdown', (e) => {
    if (!menu.contains(e.target)) hideMenu();
  });
  menu.addEventListener('focusout', (e) => {
    if (!menu.contains(e.relatedTarget)) hideMenu();
  });

  // A minus for keyboards without one (a phone's decimal pad), typed into the field in use.
  const minus = document.getElementById('minus');
  minus.addEventListener('pointerdown', (e) => { e.preventDefault(); });
  minus.addEventListener('click', guarded(() => {
    lastField.focus();
    typeCharacters(lastField, '-');
  }));

  // ---- the separator ----
  function takeLocaleSeparator() {
    let symbol = '.';
    try {
      const part = new Intl.NumberFormat().formatToParts(1.5).find((p) => p.type === 'decimal');
      if (part !== undefined) symbol = part.value;
    } catch (ignored) {
      // The default.
    }
    core._rf_set_locale_separator(symbol.length > 0 ? symbol.charCodeAt(0) : 0, symbol.length);
  }
  window.addEventListener('languagechange', guarded(takeLocaleSeparator));

  // ---- start ----
  let ready;
  const whenReady = new Promise((resolve) => { ready = resolve; });
  window.rflevel = {
    ready: whenReady,
    // The separator as the tool's "sep" command sets it: any byte.
    setSeparator(byte) { core._rf_set_separator(byte); },
    separator() { return core === null ? '' : String.fromCharCode(core._rf_separator()); },
  };
  window.addEventListener('error', (e) => { e.preventDefault(); });
  window.addEventListener('unhandledrejection', (e) => { e.preventDefault(); });

  function start(module) {
    core = module;
    core._rf_start();
    takeLocaleSeparator();
    boxCaption = coreString(core._rf_form_text(3));
    helpText = coreString(core._rf_form_text(2));
    failureText = coreString(core._rf_failure_text());
    const caption = coreString(core._rf_form_text(0));
    document.title = caption;
    document.getElementById('caption').textContent = caption;
    const helpItem = coreString(core._rf_form_text(1));
    helpButton.textContent = helpItem;
    document.getElementById('N1').textContent = helpItem;
    document.querySelectorAll('#Panel1 label').forEach((label, u) => {
      label.textContent = coreString(core._rf_label_text(u));
    });
    for (const field of fields) field.readOnly = false;
    document.body.dataset.ready = '1';
    ready();
  }
  // The module is compiled and started while the page is read; the object handed in becomes
  // the module.
  const moduleObject = {
    print() {},
    printErr() {},
    onAbort() { broken = true; },
    onRuntimeInitialized() {
      try {
        start(moduleObject);
      } catch (failure) {
        broken = true;
      }
    },
  };
  try {
    RfLevelCore(moduleObject);
  } catch (failure) {
    broken = true;
  }
})();
