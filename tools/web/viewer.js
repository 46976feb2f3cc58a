// The viewer inside a page that `orvex-stl export -o NAME.html` writes: it
// reads the binary glTF embedded in the page as base64, shows it with
// three.js, and lets the mouse orbit (left), pan (right) and zoom (wheel).
// The first view looks from the corner at +x, -y, +z of the STL file
// (z up), as `orvex-stl render --view iso` does; the light sits at the
// viewer's upper left and moves with the camera.
import {
  AmbientLight,
  Box3,
  Color,
  DirectionalLight,
  Object3D,
  PerspectiveCamera,
  Scene,
  Sphere,
  Vector3,
  WebGLRenderer,
} from 'three';
import { GLTFLoader } from 'three/addons/loaders/GLTFLoader.js';
import { OrbitControls } from 'three/addons/controls/OrbitControls.js';

const kFieldOfViewDegrees = 25;

function showProblem(text) {
  const element = document.getElementById('problem');
  element.textContent = text;
  element.hidden = false;
  document.body.dataset.state = 'failed';
}

function bytesOfBase64(text) {
  const binary = atob(text.replace(/\s+/g, ''));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

function start() {
  const canvas = document.getElementById('view');
  let renderer;
  try {
    renderer = new WebGLRenderer({ canvas, antialias: true });
  } catch (error) {
    showProblem('This browser cannot draw the model: WebGL is not available (' + error.message + ').');
    return;
  }
  renderer.setPixelRatio(window.devicePixelRatio);

  const scene = new Scene();
  scene.background = new Color(getComputedStyle(document.body).backgroundColor);
  const camera = new PerspectiveCamera(kFieldOfViewDegrees, 1, 0.1, 1000);
  scene.add(camera);
  scene.add(new AmbientLight(0xffffff, 0.9));
  const light = new DirectionalLight(0xffffff, 1.8);
  light.position.set(-1, 1, 1);
  light.target = new Object3D();
  light.target.position.set(0, 0, -1);
  camera.add(light, light.target);

  const controls = new OrbitControls(camera, canvas);
  const draw = () => renderer.render(scene, camera);
  controls.addEventListener('change', draw);

  const resize = () => {
    const width = canvas.clientWidth;
    const height = canvas.clientHeight;
    renderer.setSize(width, height, false);
    camera.aspect = width / Math.max(height, 1);
    camera.updateProjectionMatrix();
    draw();
  };
  window.addEventListener('resize', resize);

  const glb = bytesOfBase64(document.getElementById('model').textContent);
  new GLTFLoader().parse(
    glb.buffer,
    '',
    (gltf) => {
      scene.add(gltf.scene);
      // glTF is y up: the file's z axis is the scene's y, its -y the scene's z.
      const box = new Box3().setFromObject(gltf.scene);
      const sphere = box.isEmpty() ? new Sphere(new Vector3(), 1) : box.getBoundingSphere(new Sphere());
      const radius = Math.max(sphere.radius, 1e-9);
      const distance = (radius / Math.sin((kFieldOfViewDegrees * Math.PI) / 360)) * 1.3;
      camera.near = distance / 100;
      camera.far = distance * 100;
      camera.position.copy(sphere.center).add(new Vector3(1, 1, 1).normalize().multiplyScalar(distance));
      camera.up.set(0, 1, 0);
      controls.target.copy(sphere.center);
      controls.update();
      resize();
      requestAnimationFrame(() => {
        document.body.dataset.state = 'drawn';
      });
    },
    (error) => {
      console.error(error);
      showProblem('The model could not be read: ' + (error.message || error));
    },
  );
}

start();
